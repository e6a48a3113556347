#!/bin/sh
# Prints deb-src entries (deb822) for the Debian archives this machine's apt already takes its
# packages from: the same mirrors and this release's suites (bookworm, bookworm-updates,
# bookworm-security...), so the source packages fetched match what is installed, from wherever
# the machine is set up to fetch them. Fails, saying so, when apt names no such archive.
# usage: scripts/debian-sources.sh > FILE.sources
set -eu
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "debian-sources.sh: /etc/os-release names no release" >&2; exit 1; }

# One "URI SUITE" line for each binary archive apt uses, from both of apt's formats.
archives() {
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -r "$f" ] || continue
        awk 'function flush() {
                 if (binary) for (u in uris) for (s in suites) print uris[u], suites[s]
                 binary = 0; split("", uris); split("", suites)
             }
             /^[ \t]*$/ { flush(); next }
             /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") binary = 1 }
             /^URIs:/ { for (i = 2; i <= NF; i++) uris[i] = $i }
             /^Suites:/ { for (i = 2; i <= NF; i++) suites[i] = $i }
             END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -r "$f" ] || continue
        # deb [OPTIONS] URI SUITE COMPONENTS...
        awk '$1 == "deb" {
                 i = 2
                 if ($i ~ /^\[/) { while (i < NF && $i !~ /\]$/) i++; i++ }
                 print $i, $(i + 1)
             }' "$f"
    done
}

found=0
for entry in $(archives | sort -u | tr ' ' '|'); do
    uri=${entry%%|*}
    suite=${entry#*|}
    case $suite in
    "$codename" | "$codename"-*) ;;
    *) continue ;;
    esac
    found=1
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\n' "$uri" "$suite"
    printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n'
done
if [ "$found" = 0 ]; then
    echo "debian-sources.sh: apt takes no packages from a $codename archive here" >&2
    exit 1
fi
