#pragma once

namespace zuv::inheritedDescriptors {

// Marks every descriptor of this process above standard error close-on-exec,
// so that a program it starts next holds none of its sockets and files: the
// libraries open theirs without the flag (the softphone's SIP port, bound on
// all interfaces, would stay bound in the new process). False when some
// descriptor could not be marked.
bool closeAllOnExec();

} // namespace zuv::inheritedDescriptors
