#include "graphics/draw/fill_style.h"

#include <new>

#include "graphics/draw/surface.h"

FillStyle::FillStyle() = default;

FillStyle::FillStyle(const FillStyle& other) : FillStyle() { *this = other; }

FillStyle::~FillStyle() = default;

// Copies style and hatch; a pattern is copied into the target's own pattern
// surface (reused when it has one), and only for the two pattern styles.
FillStyle& FillStyle::operator=(const FillStyle& other) {
    if (this == &other) return *this;
    style = other.style;
    hatch = other.hatch;
    if (other.pattern && (other.style == BS_PATTERN || other.style == BS_DIBPATTERN)) {
        // A pattern surface that cannot be allocated leaves the target without one.
        if (!pattern) pattern.reset(new (std::nothrow) Surface(0, 0));
        if (pattern) *pattern = *other.pattern;
    } else {
        pattern.reset();
    }
    return *this;
}
