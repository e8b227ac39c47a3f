# Turns deb822 apt sources (*.sources) into deb-src stanzas for the release's own suites.
# Input: the files; -v cn=<codename>. Used by build-deps.sh.
# Stanzas without "deb" in Types, disabled ones and other suites (backports, third-party
# "nodistro" and the like) are dropped; continuation lines (a multi-line Signed-By key) are kept.

function ours(s) { return s == cn || s == cn "-updates" || s == cn "-security" }

function flush(   n, i, w, suites) {
  if (nf > 0 && has_deb && !disabled) {
    n = split(field["suites"], w, /[ \t]+/)
    suites = ""
    for (i = 1; i <= n; i++) if (w[i] != "" && ours(w[i])) suites = suites " " w[i]
    if (suites != "") {
      print "Types: deb-src"
      for (i = 1; i <= nf; i++) {
        if (key[i] == "types" || key[i] == "enabled") continue
        if (key[i] == "suites") print "Suites:" suites
        else print text[i]
      }
      print ""
    }
  }
  nf = 0; has_deb = 0; disabled = 0; delete field
}

FNR == 1 { flush() }
/^[ \t]*#/ { next }
/^[ \t]*$/ { flush(); next }
/^[ \t]/ { text[nf] = text[nf] "\n" $0; next }
{
  k = tolower(substr($0, 1, index($0, ":") - 1))
  v = substr($0, index($0, ":") + 1)
  sub(/^[ \t]+/, "", v)
  nf++; key[nf] = k; text[nf] = $0; field[k] = v
  if (k == "types" && (" " v " ") ~ /[ \t]deb[ \t]/) has_deb = 1
  if (k == "enabled" && tolower(v) == "no") disabled = 1
}
END { flush() }
