#!/usr/bin/perl
# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Prints each named export of a Windows executable with the 32-bit word it points at, as
# "NAME VALUE", read from the file's own export table (PE32 and PE32+).
# Usage: pe_exports.pl GAME.EXE
use strict;
use warnings;

open(my $file, '<:raw', $ARGV[0]) or die "cannot read $ARGV[0]: $!\n";
my $image = do { local $/; <$file> };
my $u16 = sub { unpack('v', substr($image, $_[0], 2)) };
my $u32 = sub { unpack('V', substr($image, $_[0], 4)) };

my $pe = $u32->(0x3c);
die "$ARGV[0]: not a PE file\n" unless substr($image, $pe, 4) eq "PE\0\0";
my $sections = $u16->($pe + 6);
my $optional = $pe + 24;
my $directories = $optional + ($u16->($optional) == 0x20b ? 112 : 96);
my $section_table = $optional + $u16->($pe + 20);

# Addresses in the tables are relative to the loaded image; the sections map them to the file.
sub offset {
    my ($rva) = @_;
    for my $i (0 .. $sections - 1) {
        my $header = $section_table + 40 * $i;
        my ($size, $address, $raw_size, $raw) = unpack('V4', substr($image, $header + 8, 16));
        $size = $raw_size if $size < $raw_size;
        return $raw + $rva - $address if $rva >= $address && $rva < $address + $size;
    }
    die "$ARGV[0]: address $rva lies in no section\n";
}

my $exports = $u32->($directories);
exit 0 unless $exports;
my $directory = offset($exports);
my ($names, $functions, $name_table, $ordinal_table) =
    map { $u32->($directory + $_) } (24, 28, 32, 36);
for my $i (0 .. $names - 1) {
    my $name_at = offset($u32->(offset($name_table) + 4 * $i));
    my $name = unpack('Z*', substr($image, $name_at, 256));
    my $index = $u16->(offset($ordinal_table) + 2 * $i);
    my $function = $u32->(offset($functions) + 4 * $index);
    printf "%s %u\n", $name, $u32->(offset($function));
}
