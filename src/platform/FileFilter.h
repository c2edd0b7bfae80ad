#pragma once

#include <QString>

#include <span>

namespace platform {

// A Windows-style filter, description/pattern pairs ("Waveサウンド(*.wav)", "*.wav", ...), as a Qt
// file dialog's name filter "Waveサウンド(*.wav);;...". A description that does not end with its
// patterns in brackets gets them appended, since Qt reads the patterns from there; ";" between
// patterns becomes a blank. A description without a pattern is dropped.
QString qtFileFilter(std::span<const QString> pairs);

} // namespace platform
