#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# Holds THIRD-PARTY-NOTICES.txt to what each shipped binary holds of others, derived from the
# binary itself: the libraries and their members from its link map, and the header-only code
# from the DWARF line table of its symbols (the files that its code's lines come from). Each
# binary's line of the notices must name exactly the notices it needs, each notice must be
# there once with its text, the STL headers' own notices word for word, and nothing may
# name a file of the build machine.
#   check_notices.pl NOTICES DWARFDUMP SOURCE_DIR BUILD_DIR NAME|MAP|DEBUG...
use strict;
use warnings;

my ($notices_path, $dwarfdump, $source_dir, $build_dir, @binaries) = @ARGV;
die "usage: check_notices.pl NOTICES DWARFDUMP SOURCE_DIR BUILD_DIR NAME|MAP|DEBUG...\n" unless @binaries;
my @faults;

# The notices a library's code needs, by the archive's name and, for gdtoa (whose notices
# are its own), by the member's.
my @gdtoa_members = qw(arithchk dmisc dtoa g__fmt g_dfmt g_ffmt g_xfmt gdtoa gethex gmisc
                       hd_init hexnan misc smisc strtodg strtof strtopx sum ulp mingw_pformat
                       mingw_pformatw);
sub library_notices {
    my ($archive, $member) = @_;
    my @notices;
    if ($archive =~ /^lib(mingw32|mingwex|moldname|msvcrt[a-z_]*|uuid|winspool|[a-z0-9_]+32)$/
        || $archive =~ /^(crt2|crt2u|dllcrt2)\.o$/) {
        push @notices, 'mingw-w64 runtime';
        if ($archive eq 'libmingwex' && defined $member) {
            (my $base = $member) =~ s/^lib32_libmingwex_a-//;
            $base =~ s/\.o$//;
            push @notices, 'gdtoa (Lucent)' if grep { $_ eq $base } @gdtoa_members;
            push @notices, 'gdtoa (David M. Gay)' if $base =~ /^(qnan|strtodnrp)$/;
        }
    } elsif ($archive =~ /^lib(pthread|winpthread)$/) {
        push @notices, 'winpthreads';
    } elsif ($archive =~ /^lib(gcc|gcc_eh|ssp|stdc\+\+|supc\+\+)$/ || $archive =~ /^crt(begin|end)\.o$/) {
        push @notices, 'GCC runtime libraries';
    } else {
        push @faults, "$archive: a library of unknown origin; name the notice it needs here";
    }
    return @notices;
}

# The libraries (and members) that a map says the binary holds. GNU ld's map: members taken
# from archives ("/path/lib.a(member.o)") and objects loaded whole ("LOAD /path/x.o"); lld's
# map in the MSVC format: each symbol's "lib:member" (the archive without ".a"), or an
# object alone; the project's own objects end in ".obj".
sub map_notices {
    my ($map) = @_;
    my %notices;
    open my $in, '<', $map or die "$map: $!\n";
    while (<$in>) {
        my ($archive, $member);
        if (/^ [0-9a-f]+:[0-9a-f]+ .* (\S+)$/) {
            my $origin = $1;
            next if $origin =~ /\.obj$/ || $origin !~ /(^|:)[^:]+\.o$|:/;
            ($archive, $member) = $origin =~ /^([^:]+):(.+)$/ ? ($1, $2) : ($origin, undef);
            next if $archive =~ /\.obj$/;
        } elsif (m{^(/[^ ()]+)\.a\(([^)]+)\)} ) {
            ($archive, $member) = ($1, $2);
        } elsif (m{^LOAD (/[^ ()]+\.o)$}) {
            $archive = $1;
        } else {
            next;
        }
        $archive =~ s{.*/}{};
        $archive =~ s/\.a$//;
        next if $archive =~ /^lib(VornService|vorn_|Vorn$)|^libVorn$/;  # the project's own
        $notices{$_} = 1 for library_notices($archive, $member);
    }
    close $in;
    return %notices;
}

# The files that the binary's code has lines from, by the DWARF line table.
sub code_files {
    my ($debug) = @_;
    my (%files, @dirs, %names, %dir_of);
    open my $in, '-|', $dwarfdump, '--debug-line', $debug or die "$dwarfdump: $!\n";
    my ($index, $unit_files);
    my $flush = sub {
        for my $i (keys %{$unit_files || {}}) {
            $files{$names{$i}} = 1 if defined $names{$i};
        }
        (@dirs, %names, %dir_of) = ();
        $unit_files = {};
    };
    while (<$in>) {
        if (/^debug_line\[/) {
            $flush->();
        } elsif (/^include_directories\[\s*(\d+)\] = "(.*)"$/) {
            $dirs[$1] = $2;
        } elsif (/^file_names\[\s*(\d+)\]:$/) {
            $index = $1;
        } elsif (/^\s+name: "(.*)"$/ && defined $index) {
            $names{$index} = $1;
        } elsif (/^\s+dir_index: (\d+)$/ && defined $index) {
            my $dir = $dirs[$1] // '';
            $names{$index} = "$dir/$names{$index}" unless $names{$index} =~ m{^/};
        } elsif (/^0x[0-9a-f]+\s+\d+\s+\d+\s+(\d+)\s/) {
            $unit_files->{$1} = 1;
        }
    }
    $flush->();
    close $in or die "$dwarfdump --debug-line $debug failed\n";
    return sort keys %files;
}

# The notices of the STL's first authors that a libstdc++ header carries, as its comment
# has them: each paragraph from "Copyright (c)" to its warranty sentence.
sub header_notices {
    my ($header) = @_;
    open my $in, '<', $header or return ();
    my $text = do { local $/; <$in> };
    close $in;
    my @found;
    while ($text =~ /^ \* (Copyright \(c\) [^\n]*\n(?: \*[^\n]*\n)*? \*[^\n]*without express or implied warranty\.)\n/mg) {
        (my $paragraph = $1) =~ s/^ \* ?//mg;
        my $who = $paragraph =~ /Hewlett-Packard/ ? 'libstdc++ STL (Hewlett-Packard)'
                : $paragraph =~ /Silicon Graphics/ ? 'libstdc++ STL (Silicon Graphics)' : undef;
        push @found, [$who, $paragraph] if $who;
    }
    return @found;
}

# The notices that code from `file` needs, and the STL paragraphs it brings.
sub file_notices {
    my ($file, $paragraphs) = @_;
    # The project's own: by full path, or as the build writes it, relative to the sources.
    return () if index($file, "$source_dir/") == 0 || index($file, "$build_dir/") == 0
                 || ($file =~ m{^\./(.*)} && -e "$source_dir/$1");
    return () if $file =~ m{/lib/clang/|/llvm-\d+/};  # the LLVM exception asks no notice
    if ($file =~ m{/include/c\+\+/}) {
        my @notices = ('GCC runtime libraries');
        for my $found (header_notices($file)) {
            push @notices, $found->[0];
            $paragraphs->{$found->[1]} = $found->[0];
        }
        return @notices;
    }
    return ('GCC runtime libraries') if $file =~ m{/lib/gcc/[^/]+/[^/]+/include/};
    return ('winpthreads') if $file =~ m{/include/pthread[^/]*\.h$};
    return ('mingw-w64 runtime')
        if $file =~ m{/i686-w64-mingw32/include/|/share/mingw-w64/include/|^\./mingw-w64-|/mingw-w64-crt/};
    return ('nlohmann/json') if $file =~ m{/nlohmann/};
    push @faults, "$file: code of unknown origin; name the notice it needs here";
    return ();
}

# The notices file: a line per binary, "NAME (what it is): notice; notice", then each notice
# as "==== name ====" and its text.
open my $in, '<', $notices_path or die "$notices_path: $!\n";
my $notices = do { local $/; <$in> };
close $in;
my ($head) = split /^==== /m, $notices, 2;
my %declared;
while ($head =~ /^(\S+)(?: \([^)]*\))?: (.+)$/mg) {
    $declared{$1} = { map { $_ => 1 } split /; /, $2 };
}
my %sections;
while ($notices =~ /^==== ([^\n]+?) ====\n(.*?)(?=^==== |\z)/msg) {
    push @faults, "the notice \"$1\" is there twice" if exists $sections{$1};
    $sections{$1} = $2;
}
for my $path ($source_dir, $build_dir, '/usr/', 'common-licenses') {
    push @faults, "the notices name \"$path\", which their readers do not have" if index($notices, $path) >= 0;
}

my %needed_anywhere;
my %paragraphs;
for my $binary (@binaries) {
    my ($name, $map, $debug) = split /\|/, $binary;
    my %needed = map_notices($map);
    if ($debug) {
        $needed{$_} = 1 for map { file_notices($_, \%paragraphs) } code_files($debug);
    }
    my $has = $declared{$name} || {};
    push @faults, "$name has no line in the notices" unless $declared{$name};
    for my $notice (sort keys %needed) {
        push @faults, "$name holds code under \"$notice\", which its line lacks" unless $has->{$notice};
    }
    for my $notice (sort keys %$has) {
        push @faults, "${name}'s line names \"$notice\", but it holds no such code" unless $needed{$notice};
    }
    $needed_anywhere{$_} = 1 for keys %needed;
}
for my $notice (sort keys %needed_anywhere) {
    push @faults, "the notice \"$notice\" has no text" unless exists $sections{$notice};
}
for my $notice (sort keys %sections) {
    push @faults, "the notice \"$notice\" is there, but no binary needs it" unless $needed_anywhere{$notice};
}
my $squash = sub { (my $t = shift) =~ s/\s+/ /g; return $t };
for my $paragraph (sort keys %paragraphs) {
    my $section = $sections{$paragraphs{$paragraph}} // '';
    push @faults, "the notice \"$paragraphs{$paragraph}\" lacks, word for word:\n$paragraph"
        unless index($squash->($section), $squash->($paragraph)) >= 0;
}

if (@faults) {
    print "$_\n" for @faults;
    exit 1;
}
printf "the notices name what each of the %d shipped binaries holds, each once\n", scalar @binaries;
