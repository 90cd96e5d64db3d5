#pragma once

#include "remote/oscrequest.h"

#include <lo/lo.h>

// Between the OSC library's messages and the program's plain ones.
namespace Osc {

// One message as the library handed it to a method.
Message FromLibrary(const char *path, const char *types, lo_arg **argv, int argc);

// The packet of one message with its address; empty when the library
// cannot make it.
QByteArray Serialised(const Message &message);

// A new library message of `message`'s arguments, the caller's to free.
lo_message ToLibrary(const Message &message);

} // namespace Osc
