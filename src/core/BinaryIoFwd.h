#pragma once
// The binary reader and writer of files and telegrams (BoundedReader.h, ByteWriter.h), for
// headers that only pass them on.

namespace korvex {
class BoundedReader;
class ByteWriter;
}  // namespace korvex
