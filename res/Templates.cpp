/*
 * Finds a dialog template by id with a linear search over a fixed list of pointers.
 */
#include "res/Templates.h"

#include <algorithm>
#include <array>

namespace res {

const DialogTemplate* FindTemplate(int id)
{
    // A template left out here cannot be found.
    static constexpr std::array kAll{&kMainDialog, &kComPage, &kIntervalDialog, &kSocketPage};
    const auto it = std::find_if(kAll.begin(), kAll.end(),
                                 [id](const DialogTemplate* p) { return p->id == id; });
    return it == kAll.end() ? nullptr : *it;
}

}  // namespace res
