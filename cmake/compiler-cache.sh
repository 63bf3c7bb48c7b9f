#!/bin/sh
# Runs one compile through the compiler cache: the arguments are ccache's. A precompiled header
# is hundreds of megabytes, which the cache would read whole for every source compiled with it;
# told to (CCACHE_PCH_EXTSUM), it reads a small "<header>.gch.sum" beside the header instead. This
# writes that file, the header's own checksum, once, right after the header is made, and removes
# it before, so that it never stands for an older header.
out="" previous=""
for argument in "$@"; do
  [ "$previous" = "-o" ] && out=$argument
  previous=$argument
done
case "$out" in
  *.gch) rm -f "$out.sum" ;;
esac
"$@" || exit
case "$out" in
  *.gch) "$1" --checksum-file "$out" > "$out.sum.part" && mv "$out.sum.part" "$out.sum" ;;
esac
