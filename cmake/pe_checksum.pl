#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# Ends a PE file on an even length and writes its checksum, as Windows' CheckSumMappedFile
# and signing tools compute it. objcopy leaves the string table of the long section name
# .gnu_debuglink after the last section, so the file may end on an odd length, where tools
# disagree on the sum; a zero byte after that table changes nothing else.
#   perl pe_checksum.pl FILE
use strict;
use warnings;

my $path = shift or die "usage: pe_checksum.pl FILE\n";
open(my $in, '<:raw', $path) or die "pe_checksum: cannot read $path: $!\n";
my $data = do { local $/; <$in> };
close($in);
die "pe_checksum: $path is no PE file\n" if length($data) < 0x40 || substr($data, 0, 2) ne 'MZ';
my $pe = unpack('V', substr($data, 0x3C, 4));
die "pe_checksum: $path is no PE file\n" if substr($data, $pe, 4) ne "PE\0\0";
$data .= "\0" if length($data) % 2;
my $field = $pe + 24 + 64;  # the optional header's CheckSum
substr($data, $field, 4) = "\0\0\0\0";
my $sum = 0;
foreach my $word (unpack('v*', $data)) {
    $sum += $word;
    $sum = ($sum & 0xFFFF) + ($sum >> 16);
}
$sum = ($sum & 0xFFFF) + ($sum >> 16);
substr($data, $field, 4) = pack('V', ($sum + length($data)) & 0xFFFFFFFF);
open(my $out, '>:raw', $path) or die "pe_checksum: cannot write $path: $!\n";
print $out $data;
close($out);
