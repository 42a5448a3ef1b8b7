// Built for AVX2 where the compiler can target it; called only where the processor has
// it. It includes nothing that other translation units share, so no AVX2 code can stand
// in for theirs.
#include "FieldShading.h"

#if defined(__AVX2__)
#include "Float8.h"
#endif

namespace wender::ui::stage
{

bool shadeFieldEight (const ShadeJob& job) noexcept
{
#if defined(__AVX2__)
    detail::shadeField<Float8> (job);
    return true;
#else
    (void) job;
    return false;
#endif
}

bool shadeDropRowEight (DropRow& row) noexcept
{
#if defined(__AVX2__)
    detail::shadeDropRow<Float8> (row);
    return true;
#else
    (void) row;
    return false;
#endif
}

bool addDropWindowEight (const DropWindow& window) noexcept
{
#if defined(__AVX2__)
    detail::addDropWindow<Float8> (window);
    return true;
#else
    (void) window;
    return false;
#endif
}

} // namespace wender::ui::stage
