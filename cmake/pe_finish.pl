#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# The last touches of a shipped PE image, after its link and objcopy:
# - its export table gets the ordinal base 1 where the linker wrote 0 with slot 0 empty
#   (lld 14 always writes base 0): scanners flag an empty slot, and the .def's ordinals
#   start at 1. Every export keeps its ordinal: the table starts one slot later, and each
#   entry of the name-ordinal table, an index into it, drops by one. A table with another
#   base, or with something in slot 0, stays as it is.
# - it ends on an even length with its checksum written, as Windows' CheckSumMappedFile
#   and signing tools compute it. objcopy leaves the string table of the long section
#   name .gnu_debuglink after the last section, so the file may end on an odd length,
#   where tools disagree on the sum; a zero byte after that table changes nothing else.
#   perl pe_finish.pl FILE
use strict;
use warnings;

my $path = shift or die "usage: pe_finish.pl FILE\n";
open(my $in, '<:raw', $path) or die "pe_finish: cannot read $path: $!\n";
my $data = do { local $/; <$in> };
close($in);
die "pe_finish: $path is no PE file\n" if length($data) < 0x40 || substr($data, 0, 2) ne 'MZ';
my $pe = unpack('V', substr($data, 0x3C, 4));
die "pe_finish: $path is no PE file\n" if substr($data, $pe, 4) ne "PE\0\0";
my $sections = unpack('v', substr($data, $pe + 6, 2));
my $optional = unpack('v', substr($data, $pe + 20, 2));

# The file offset of an RVA, through the section that holds it.
sub offset_of {
    my ($rva) = @_;
    my $header = $pe + 24 + $optional;
    for my $s (0 .. $sections - 1) {
        my ($size, $address, $raw_size, $raw) =
            unpack('V V V V', substr($data, $header + 40 * $s + 8, 16));
        my $span = $size > $raw_size ? $size : $raw_size;
        return $raw + $rva - $address if $rva >= $address && $rva < $address + $span;
    }
    die "pe_finish: RVA $rva of $path is in no section\n";
}

sub rebase_ordinals {
    return if unpack('v', substr($data, $pe + 24, 2)) != 0x10B;  # PE32 only
    my $directories = unpack('V', substr($data, $pe + 24 + 92, 4));
    return if $directories < 1;
    my $exports = unpack('V', substr($data, $pe + 24 + 96, 4));
    return if $exports == 0;
    my $directory = offset_of($exports);
    my ($base, $functions, $names, $eat, undef, $ordinals) =
        unpack('V V V V V V', substr($data, $directory + 16, 24));
    return if $base != 0 || $functions == 0 || unpack('V', substr($data, offset_of($eat), 4)) != 0;
    my $table = offset_of($ordinals);
    for my $n (0 .. $names - 1) {
        my $index = unpack('v', substr($data, $table + 2 * $n, 2));
        die "pe_finish: $path exports a name at the empty slot 0\n" if $index == 0;
        substr($data, $table + 2 * $n, 2) = pack('v', $index - 1);
    }
    substr($data, $directory + 16, 8) = pack('V V', 1, $functions - 1);
    substr($data, $directory + 28, 4) = pack('V', $eat + 4);
}

sub write_checksum {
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
}

rebase_ordinals();
write_checksum();
open(my $out, '>:raw', $path) or die "pe_finish: cannot write $path: $!\n";
print $out $data;
close($out);
