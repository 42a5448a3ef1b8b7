#include "Subject.h"

#include "KitSheet.h"

namespace wender::snapshot
{

std::vector<Subject> allSubjects()
{
    return {
        { "kit", KitSheet::width, KitSheet::height, [] { return std::make_unique<KitSheet>(); } },
    };
}

} // namespace wender::snapshot
