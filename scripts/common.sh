# Shared by scripts/run and scripts/test: the Debian packages the build, the app and the tests
# need, installed only when missing.

PACKAGES=(
  build-essential g++ cmake ninja-build ccache lld pkg-config python3 nodejs
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-svg-dev qt6-pdf-dev qt6-multimedia-dev qt6-charts-dev
  qt6-speech-dev qt6-webengine-dev qt6-webchannel-dev qt6-networkauth-dev qt6-translations-l10n
  qt6-l10n-tools qt6-qpa-plugins qt6-image-formats-plugins
  desktop-file-utils
  qcoro-qt6-dev libsqlitecpp-dev libsqlite3-dev sqlite3 qtkeychain-qt6-dev libqpdf-dev
  libicu-dev libmd4c-dev libfontconfig-dev libcpp-httplib-dev zlib1g-dev libgtest-dev libgmock-dev
  dbus dbus-x11 gnome-keyring libsecret-tools xvfb xauth trayer x11-utils
  fonts-noto-core fonts-noto-cjk fonts-roboto python3-fonttools
  clang-14 libclang-rt-14-dev libheif-dev qpdf poppler-utils libgraphviz-dev
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav gstreamer1.0-tools
  qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  curl fonts-noto-color-emoji
  libcurl4-openssl-dev libssl-dev
  pulseaudio
)

tavora_root() {
  cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd
}

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_and_build PRESET [TARGET...]: all targets when none is named.
configure_and_build() {
  local preset="$1"
  shift
  local root
  root="$(tavora_root)"
  cmake --preset "$preset" -S "$root" >/dev/null
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build --preset "$preset" -j "${TAVORA_JOBS:-$(nproc)}" "${targets[@]}"
}

# The reference server's Google client, the same in scripts/run and scripts/server.
TAVORA_REFERENCE_CLIENT_ID="tavora-reference.apps.local"

# Where scripts/run keeps the reference server's state: beside the app's own data.
reference_server_data() {
  echo "${XDG_DATA_HOME:-$HOME/.local/share}/tavora/reference-server"
}
