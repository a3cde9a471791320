#!/usr/bin/env bash
# Checks of the sources that the compiler cannot make: each finding is printed as
# file:line: reason, and any finding fails the run.
#   - a unit conversion written by hand (a multiplication or division by 1e6, 1e-6 or
#     1000000, wherever it stands) outside core/SiUnits.h, whose helpers keep the one exact
#     form;
#   - `throw std::` in src/: the program raises its own exception family;
#   - a catch block with neither a statement nor a comment: a swallowed error says why;
#   - "the original" in a comment: comments explain this code on its own terms.
# Usage: scripts/guards.sh [FOLDER]   (the checkout this script stands in by default)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
# A checkout: the files git tracks or would track; any other folder: all its files.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    files=$(git ls-files -co --exclude-standard -- src tests bench fuzz)
else
    files=$(find src tests bench fuzz -type f 2>/dev/null | sort || true)
fi

printf '%s\n' "$files" | perl -e '
use strict;
use warnings;
my $units = "src/core/SiUnits.h";
my $found = 0;
# A factor of a micrometre/SI conversion: multiplied or divided by it, the value itself
# (a pressure of 1e6 Pa, a length of 1e-6 m) is no conversion.
my $factor = qr/1e6|1e-6|1000000(?:\.0*)?/;
sub report { my ($f, $l, $why) = @_; print "$f:$l: $why\n"; $found++; }
while (my $f = <STDIN>) {
    chomp $f;
    next unless $f =~ /\.(?:cpp|h|hpp|cc)$/ && -f $f;
    open(my $fh, "<", $f) or die "$f: $!";
    local $/;
    my $text = <$fh>;
    close $fh;
    my @lines = split /\n/, $text, -1;
    my $insrc = $f =~ m{^src/};
    for my $i (0 .. $#lines) {
        my $line = $lines[$i];
        my ($code, $comment) = ($line, "");
        if ($line =~ m{^(.*?)//(.*)$}) { ($code, $comment) = ($1, $2); }
        if ($insrc && $f ne $units
            && $code =~ /(?:[*\/]=?\s*(?:$factor)(?![\w.])|(?<![\w.])(?:$factor)\s*[*\/](?!\/))/) {
            report($f, $i + 1, "unit conversion by hand: use the helpers of core/SiUnits.h");
        }
        report($f, $i + 1, "throw std::: raise an exception of the EMakroException family")
            if $insrc && $code =~ /\bthrow\s+std::/;
        report($f, $i + 1, "\"the original\" in a comment: say what the code does and why")
            if $comment =~ /\bthe original\b/i;
    }
    # Block comments and empty catch blocks may span lines: searched in the whole text.
    while ($text =~ m{/\*(.*?)\*/}gs) {
        my ($body, $at) = ($1, $-[0]);
        if ($body =~ /\bthe original\b/i) {
            my $line = 1 + (() = substr($text, 0, $at + $-[0]) =~ /\n/g);
            report($f, $line, "\"the original\" in a comment: say what the code does and why");
        }
    }
    while ($text =~ m{\bcatch\s*\([^()]*(?:\([^()]*\)[^()]*)*\)\s*\{\s*\}}g) {
        my $line = 1 + (() = substr($text, 0, $-[0]) =~ /\n/g);
        report($f, $line, "empty catch block: report the error, or say in a comment why nothing is to be done");
    }
}
if ($found) { print "guards: $found finding(s)\n"; exit 1; }
'
