// The count of live GDI objects, for the fuzzers' leak check: equal before
// and after an input, or the input left objects behind that nothing can free.
#ifndef KELVO_FUZZ_SUPPORT_GDI_OBJECTS_COUNT_H
#define KELVO_FUZZ_SUPPORT_GDI_OBJECTS_COUNT_H

#include <cstddef>

#include "platform/gdi/gdi_objects.h"

namespace kelvo::fuzz {

inline std::size_t live_gdi_objects() { return kelvo::gdi::object_table().live_count(); }

}  // namespace kelvo::fuzz

#endif
