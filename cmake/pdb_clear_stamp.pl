#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# Clears the time stamp that GNU ld writes into a PDB (the Signature field of its PDB info
# stream, the link's time in seconds), so that two builds of the same image write the same
# PDB. Debuggers match a PDB to its image by the GUID and age, which stay as they are.
#   pdb_clear_stamp.pl FILE.pdb
use strict;
use warnings;

my $path = shift or die "usage: pdb_clear_stamp.pl FILE.pdb\n";
open my $pdb, '+<:raw', $path or die "$path: $!\n";
sub read_at {
    my ($offset, $length) = @_;
    seek $pdb, $offset, 0 or die "$path: cannot seek to $offset\n";
    read($pdb, my $bytes, $length) == $length or die "$path: too short at $offset\n";
    return $bytes;
}

# The MSF 7.0 superblock, then the stream directory, whose blocks the block map lists.
read_at(0, 32) eq "Microsoft C/C++ MSF 7.00\r\n\x1aDS\0\0\0" or die "$path: not an MSF 7.0 file\n";
my ($block_size, undef, undef, $directory_bytes, undef, $block_map) = unpack 'V6', read_at(32, 24);
my $directory_blocks = int(($directory_bytes + $block_size - 1) / $block_size);
my @blocks = unpack "V$directory_blocks", read_at($block_map * $block_size, 4 * $directory_blocks);
my $directory = join '', map { read_at($_ * $block_size, $block_size) } @blocks;
my ($streams) = unpack 'V', $directory;
my @sizes = unpack "x4 V$streams", $directory;
$streams > 1 && $sizes[1] >= 28 or die "$path: no PDB info stream\n";
# Stream 1 starts at its first block: Version, Signature, Age, GUID.
$sizes[0] = 0 if $sizes[0] == 0xFFFFFFFF;  # a stream that is not there
my $first_blocks = int(($sizes[0] + $block_size - 1) / $block_size);
my ($info_block) = unpack 'V', substr($directory, 4 + 4 * $streams + 4 * $first_blocks, 4);
seek $pdb, $info_block * $block_size + 4, 0 or die "$path: cannot seek\n";
print {$pdb} pack('V', 0);
close $pdb or die "$path: $!\n";
