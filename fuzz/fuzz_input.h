// The fuzzer's input as a stream of small choices, and how a broken invariant
// ends the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// An exhausted stream reads as zeros.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool Empty() const { return pos_ >= size_; }
    std::uint8_t Peek() const { return pos_ < size_ ? data_[pos_] : 0; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int Below(int n) { return Byte() % n; }
    int Word() { return Byte() | (Byte() << 8); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A head byte at or above this is a setup byte: its low bits are faults the
// device has before the program starts (device_input.cpp), and bit 3 keeps the
// frame in the layer's own memory rather than in the memory the window shows.
// Input for the steps never begins so.
constexpr std::uint8_t kSetupByte = 0xF0;
constexpr std::uint8_t kSetupOwnFrame = 0x08;

[[noreturn]] inline void Violation(const char* what, int step) {
    std::fprintf(stderr, "invariant broken after step %d: %s\n", step, what);
    std::abort();
}
