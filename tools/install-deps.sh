#!/usr/bin/env bash
# Installs what building, running and testing Quorvel needs on Debian 12.
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential cmake ninja-build pkg-config ccache \
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools \
  libqt5svg5-dev libgl-dev libudev-dev libbenchmark-dev libxcb1-dev \
  qttranslations5-l10n fonts-noto-cjk xvfb xauth poppler-utils \
  openbox x11-utils libxtst-dev >/dev/null
