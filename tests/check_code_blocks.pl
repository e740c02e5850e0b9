#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# Every code block of the documentation (README.md and docs/*.md) says what it is, on the
# line before it, and is held to that:
#   <!-- code: file PATH -->        the block is the text of PATH (from the repository's
#                                   root), whole, as a reader copies it;
#   <!-- code: test NAME -->        the test NAME extracts the block and builds or runs it
#                                   (NAME must be a test of the tests' CMake files);
#   <!-- code: no-run: REASON -->   neither, for the reason given.
# No block is kept twice: two blocks of the same text are one too many. And every relative
# link of the pages leads to a file of the repository.
#   check_code_blocks.pl ROOT
use strict;
use warnings;

my $root = shift or die "usage: check_code_blocks.pl ROOT\n";
my @faults;
my %seen;

sub slurp {
    my ($path) = @_;
    open(my $in, '<:raw', $path) or return undef;
    local $/;
    my $text = <$in>;
    close($in);
    return $text;
}

# The names that the tests' CMake files give their tests, as words.
my $tests = '';
for my $file (split /\n/, `find "$root/tests" -name CMakeLists.txt`) {
    $tests .= slurp($file) // '';
}

opendir(my $docs, "$root/docs") or die "no docs folder in $root\n";
my @pages = ('README.md', map { "docs/$_" } sort grep { /\.md$/ } readdir($docs));
closedir($docs);
for my $page (@pages) {
    my @lines = split /\n/, slurp("$root/$page"), -1;
    # Its relative links, outside code blocks, lead to files of the repository.
    (my $folder = "$root/$page") =~ s{/[^/]*$}{};
    my $code = 0;
    # The archive's README links as the archive holds its files (dist.archive checks them).
    for my $line ($page eq 'docs/archive-README.md' ? () : @lines) {
        $code = !$code if $line =~ /^```/;
        next if $code;
        while ($line =~ /\]\(([^)#\s][^)\s]*)\)/g) {
            my $target = $1;
            next if $target =~ /^(?:https?:|mailto:)/;
            $target =~ s/#.*//;
            push @faults, "$page links to $target, which is not there" unless -e "$folder/$target";
        }
    }
    for (my $i = 0; $i < @lines; ++$i) {
        next unless $lines[$i] =~ /^```/;
        my $start = $i + 1;
        my $end = $start;
        ++$end while $end < @lines && $lines[$end] !~ /^```\s*$/;
        my $block = join("\n", @lines[$start .. $end - 1]) . "\n";
        my $where = "$page:" . ($i + 1);
        my $tag = $i > 0 ? $lines[$i - 1] : '';
        if ($tag =~ /^<!-- code: file (\S+) -->$/) {
            my $text = slurp("$root/$1");
            push @faults, "$where shows $1, which does not exist" unless defined $text;
            push @faults, "$where is no longer $1 as it is" if defined $text && $text ne $block;
        } elsif ($tag =~ /^<!-- code: test (\S+)(?: .*)? -->$/) {
            my $name = quotemeta($1);
            push @faults, "$where names the test $1, which the tests' CMake files do not make"
                unless $tests =~ /(?:^|[\s(])$name(?:[\s)]|$)/m;
        } elsif ($tag !~ /^<!-- code: no-run: \S.* -->$/) {
            push @faults, "$where: a code block without a tag (file, test or no-run) on the line before it";
        }
        push @faults, "$where repeats the block of $seen{$block}" if exists $seen{$block};
        $seen{$block} //= $where;
        $i = $end;
    }
}
if (@faults) {
    print "$_\n" for @faults;
    exit 1;
}
print "check_code_blocks: every code block of the documentation is tagged and holds, every link leads somewhere\n";
exit 0;
