#!/usr/bin/perl
# SPDX-FileCopyrightText: 2026 The Gridsnake developers
# SPDX-License-Identifier: MIT
# Reads a window's image as xwd writes it (32 bits a pixel) on standard input and prints how many of
# its pixels are pure white.
use strict;
use warnings;

binmode STDIN;
my $image = do { local $/; <STDIN> };
my ($header_size, $byte_order, $bits_per_pixel, $bytes_per_line, $colors) = (unpack 'N25', $image)[0, 7, 11, 12, 19];
my ($width, $height) = (unpack 'N25', $image)[4, 5];
die "not a 32-bit image\n" unless $bits_per_pixel == 32;
my $pixel_format = $byte_order ? 'N' : 'V';
my $start = $header_size + 12 * $colors;
my $white = 0;
for my $y (0 .. $height - 1) {
    for my $pixel (unpack "$pixel_format$width", substr $image, $start + $y * $bytes_per_line, 4 * $width) {
        ++$white if ($pixel & 0xffffff) == 0xffffff;
    }
}
print "$white\n";
