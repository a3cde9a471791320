#pragma once
// The emulated CPU and the process image: the CPU's area registers follow the image's areas
// (also when the shared mapping replaces them), and data blocks of operands resolve in the
// CPU's block memory.

namespace korvex {

// Installs both connections (once at program start; tests call it).
void ConnectProcessImageToCpu();

}  // namespace korvex
