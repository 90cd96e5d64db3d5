#pragma once

#include "remote/remotelistener.h"

// The remote control's server from its module, loaded at the first call:
// from beside the executable (the build tree, an unpacked copy), else from
// the library directory of the installation the executable belongs to.
// Never from a path that the environment or the current directory could
// choose.
RemoteListenerMaker RemoteModule();
