# The route from the Windows tests to fake HTTPS services (sourced).
#
# The program only talks to its fixed https addresses, with certificate
# checks on. Tests reach fakes at those very addresses from inside a private
# mount and network namespace: there the service host names resolve to
# 127.0.0.1 and a test root made here is trusted, and nothing outside the
# machine can be reached at all.

# make_test_route BUILD_DIR: writes BUILD_DIR/test-route/ with a hosts file
# routing the build's service host names (BUILD_DIR/service_hosts.txt) to
# 127.0.0.1, a fresh test root (ca.pem, its key discarded), a server
# certificate for every one of those names (server.pem, server.key) and the
# system CA bundle with the test root added (ca-bundle.crt). Prints the
# folder.
make_test_route() {
  local build=$1
  local list=$build/service_hosts.txt
  if [ ! -s "$list" ]; then
    echo "test route: $list is missing; configure the Windows build first (or set VIRTAK_BUILD to its folder)" >&2
    return 1
  fi
  local system_bundle=/etc/ssl/certs/ca-certificates.crt
  if [ ! -f "$system_bundle" ]; then
    echo "test route: $system_bundle is missing (package ca-certificates)" >&2
    return 1
  fi
  local hosts=() h
  while IFS= read -r h || [ -n "$h" ]; do
    [ -n "$h" ] || continue
    # The names go into a hosts file and a certificate; refuse anything odd.
    if ! [[ "$h" =~ ^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$ ]]; then
      echo "test route: bad host name '$h' in $list" >&2
      return 1
    fi
    hosts+=("$h")
  done <"$list"

  local dir=$build/test-route
  rm -rf "$dir.tmp" && mkdir -p "$dir.tmp" || return 1
  (
    set -e
    cd "$dir.tmp"
    cp "$list" service_hosts.txt
    {
      echo "127.0.0.1 localhost"
      echo "::1 localhost ip6-localhost ip6-loopback"
      for h in "${hosts[@]}"; do echo "127.0.0.1 $h"; done
    } >hosts
    local san
    san=$(printf 'DNS:%s,' "${hosts[@]}")
    openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 7 -subj "/CN=Virtak test root" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
    openssl req -new -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=${hosts[0]}" 2>/dev/null
    printf '%s\n' "subjectAltName=${san%,}" "basicConstraints=critical,CA:FALSE" \
      "keyUsage=critical,digitalSignature,keyEncipherment" "extendedKeyUsage=serverAuth" >server.ext
    openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 7 -extfile server.ext \
      -out server.pem 2>/dev/null
    # Nothing is ever signed with the test root again.
    rm -f ca.key ca.srl server.csr server.ext
    cat "$system_bundle" ca.pem >ca-bundle.crt
  ) || { echo "test route: making the test certificates with openssl failed" >&2; rm -rf "$dir.tmp"; return 1; }
  rm -rf "$dir" && mv "$dir.tmp" "$dir" && echo "$dir"
}

# can_isolate: whether this machine lets us make a private mount and network
# namespace (it takes root, or CAP_SYS_ADMIN).
can_isolate() {
  unshare --mount --net --propagation private true 2>/dev/null
}

# enter_test_route ROUTE_DIR: run inside the fresh namespace. Brings up the
# loopback device and puts the route's hosts file and CA bundle in place of
# the system's, for this namespace only. Fails unless the namespace really
# has no way out.
enter_test_route() {
  local dir=$1
  local links
  links=$(ip -o link show | awk -F': ' '{print $2}' | tr '\n' ' ')
  if [ "$links" != "lo " ]; then
    echo "test route: refusing to run: this network namespace has devices other than lo ($links)" >&2
    return 1
  fi
  ip link set lo up &&
    mount --bind "$dir/hosts" /etc/hosts &&
    mount --bind "$dir/ca-bundle.crt" /etc/ssl/certs/ca-certificates.crt || {
    echo "test route: setting up the private namespace failed" >&2
    return 1
  }
}
