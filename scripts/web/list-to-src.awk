# Turns one-line apt sources (sources.list, *.list) into deb-src stanzas for the release's own
# suites. Input: the files; -v cn=<codename>. Used by build-deps.sh.
# Only "deb" lines of codename, -updates and -security are kept; [options] other than
# signed-by are not needed to fetch sources.

function ours(s) { return s == cn || s == cn "-updates" || s == cn "-security" }

$1 == "deb" {
  i = 2; opts = ""
  if ($i ~ /^\[/) {
    while ($i !~ /\]$/ && i < NF) { opts = opts " " $i; i++ }
    opts = opts " " $i; i++
  }
  uri = $i; suite = $(i + 1)
  if (!ours(suite)) next
  comps = ""
  for (j = i + 2; j <= NF && $j !~ /^#/; j++) comps = comps " " $j
  print "Types: deb-src"
  print "URIs: " uri
  print "Suites: " suite
  print "Components:" comps
  if (match(opts, /signed-by=[^] ]+/)) print "Signed-By: " substr(opts, RSTART + 10, RLENGTH - 10)
  print ""
}
