/*
 * Logical to device coordinates under a DC's world transform.
 *
 * The stand-in's world transforms only scale and offset (eM12 and eM21 are
 * always zero; SetWorldTransform refuses others), so each axis maps on its
 * own: device x = eM11 * x + eDx, device y = eM22 * y + eDy, rounded to the
 * nearest integer (halves up). Device coordinates are kept within +-2^27, the
 * range the platform guarantees for device space; a point mapped outside it
 * is refused rather than wrapped.
 * Header-only; depends on wingdi.h.
 */
#ifndef KELVO_PLATFORM_GDI_TRANSFORM_H
#define KELVO_PLATFORM_GDI_TRANSFORM_H

#include <cmath>

#include "wingdi.h"

namespace kelvo::gdi {

inline constexpr double kDeviceLimit = 134217728.0;  // 2^27

// One logical coordinate mapped to device space; false when it falls outside the device range.
inline bool to_device(double scale, double offset, double logical, int& device) {
    const double mapped = std::floor(scale * logical + offset + 0.5);
    if (!(mapped >= -kDeviceLimit && mapped <= kDeviceLimit)) return false;
    device = static_cast<int>(mapped);
    return true;
}

// A logical point mapped to device space; false when it falls outside the device range.
inline bool to_device(const XFORM& transform, double x, double y, POINT& device) {
    int device_x = 0;
    int device_y = 0;
    if (!to_device(transform.eM11, transform.eDx, x, device_x)) return false;
    if (!to_device(transform.eM22, transform.eDy, y, device_y)) return false;
    device = {device_x, device_y};
    return true;
}

// A logical point mapped to device space, each coordinate held within the
// device range: for figures whose far edges may lie anywhere, since no
// surface reaches that far and the part that can be seen is the same.
inline POINT to_device_clamped(const XFORM& transform, double x, double y) {
    const auto clamped = [](double scale, double offset, double logical) {
        const double mapped = std::floor(scale * logical + offset + 0.5);
        if (!(mapped >= -kDeviceLimit)) return static_cast<int>(-kDeviceLimit);
        if (mapped > kDeviceLimit) return static_cast<int>(kDeviceLimit);
        return static_cast<int>(mapped);
    };
    return {clamped(transform.eM11, transform.eDx, x), clamped(transform.eM22, transform.eDy, y)};
}

inline bool is_identity(const XFORM& transform) {
    return transform.eM11 == 1.0f && transform.eM12 == 0.0f && transform.eM21 == 0.0f && transform.eM22 == 1.0f &&
           transform.eDx == 0.0f && transform.eDy == 0.0f;
}

// A vertex of a line or polygon in device space: at the identity transform
// every int coordinate is taken as it is (the rasterizers clip exactly however
// far off it lies); otherwise as to_device, false outside the device range.
inline bool vertex_to_device(const XFORM& transform, const POINT& logical, POINT& device) {
    if (is_identity(transform)) {
        device = logical;
        return true;
    }
    return to_device(transform, logical.x, logical.y, device);
}

}  // namespace kelvo::gdi

#endif
