#include "Subject.h"

#include "BrandSheet.h"
#include "KitSheet.h"

namespace wender::snapshot
{

std::vector<Subject> allSubjects()
{
    return {
        { "kit", KitSheet::width, KitSheet::height, [] { return std::make_unique<KitSheet>(); } },
        { "brand", BrandSheet::width, BrandSheet::height, [] { return std::make_unique<BrandSheet>(); } },
    };
}

} // namespace wender::snapshot
