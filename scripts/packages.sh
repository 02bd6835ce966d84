# Debian packages the build, the tests and the program need (sourced by test.sh and run.sh).
SOLVANE_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-multimedia-dev
  qt6-httpserver-dev qt6-websockets-dev
  libssl-dev libsimpleini-dev libpugixml-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 unicode-data
  qt6-webengine-dev qt6-webchannel-dev node-dompurify qtkeychain-qt6-dev fonts-noto-cjk
  libgif-dev fonts-noto-color-emoji qt6-translations-l10n dbus-daemon
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-pulseaudio
  pulseaudio pulseaudio-utils libpulse-dev libasound2-dev
)

# Installs whatever is missing, with one apt-get update first.
solvane_install_packages() {
  local missing=()
  for p in "${SOLVANE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
