#pragma once

#include "remote/osclistener.h"
#include "remote/remotelistener.h"

// The remote control's server from its module, loaded at the first call:
// from beside the executable (the build tree, an unpacked copy), else from
// the library directory of the installation the executable belongs to.
// Never from a path that the environment or the current directory could
// choose, and only from where no one but the user or root could have put it:
// the module and its directory belong to one of them and are not writable by
// group or others, else it is refused and the reason names the file.
RemoteListenerMaker RemoteModule();

// OSC's server from its own module, found and checked the same way.
OscListenerMaker OscModule();
