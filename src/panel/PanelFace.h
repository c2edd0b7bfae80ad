#pragma once

#include <QImage>
#include <QSize>

namespace panel {

// The built-in face of this model, 526 × 244 logical pixels: the unlit panel with its forty fare
// windows. Rendered from the embedded drawing at the given device pixel ratio.
QImage builtInPanelFace(qreal devicePixelRatio = 1.0);

inline constexpr QSize kPanelFaceSize{526, 244};

} // namespace panel
