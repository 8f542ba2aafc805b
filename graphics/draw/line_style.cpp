#include "graphics/draw/line_style.h"

#include <algorithm>
#include <new>

LineStyle::LineStyle(const LineStyle& other) : LineStyle() { *this = other; }

LineStyle::~LineStyle() = default;

// Copies style and width; the dashes are copied deeply, and only when the
// source really has user-defined dashes.
LineStyle& LineStyle::operator=(const LineStyle& other) {
    if (this == &other) return *this;
    style = other.style;
    thickness = other.thickness;
    dashes.reset();
    if (other.dashes && other.dash_count > 0 && (other.style & PS_STYLE_MASK) == PS_USERSTYLE) {
        // An allocation that fails leaves the target without dashes.
        DWORD* copy = new (std::nothrow) DWORD[other.dash_count];
        if (copy) {
            std::copy_n(other.dashes.get(), other.dash_count, copy);
            dashes.reset(copy);
            dash_count = other.dash_count;
        }
    }
    return *this;
}
