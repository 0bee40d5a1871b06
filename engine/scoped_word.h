// Engine words that a routine raises for its own length and that must come
// back however the routine is left: every error path ends in a jump to
// RETMAIN, which unwinds through the routine instead of returning from it.
#pragma once

#include <utility>

// Holds `word` at `value` for the scope and puts back what it held before.
template <class T>
class ScopedWord {
public:
    ScopedWord(T& word, T value) : word_(word), kept_(std::exchange(word, value)) {}
    ~ScopedWord() { word_ = kept_; }
    ScopedWord(const ScopedWord&) = delete;
    ScopedWord& operator=(const ScopedWord&) = delete;

private:
    T& word_;
    T kept_;
};
