#pragma once
// Dialog templates as data: each control with its id, kind, style, text and rectangle in dialog
// units, listed in tab order, plus the entries that fill combo boxes when the dialog is created.
#include <span>

namespace res {

enum class Kind { Label, GroupBox, Edit, Button, CheckBox, Combo, ListView };

// Style bits; a kind takes those that make sense for it.
enum Style : unsigned {
    kNone = 0,
    kTabStop = 1u << 0,
    kGroup = 1u << 1,          // starts a group
    kBorder = 1u << 2,
    kDefaultButton = 1u << 3,
    kReadOnly = 1u << 4,
    kMultiLine = 1u << 5,
    kAutoHScroll = 1u << 6,
    kDropDown = 1u << 7,       // combo with an edit field
    kDropDownList = 1u << 8,   // combo without an edit field
    kSorted = 1u << 9,
    kVScroll = 1u << 10,
    kReport = 1u << 11,        // list view in report style
};

constexpr unsigned operator|(Style a, Style b) { return unsigned(a) | unsigned(b); }
constexpr unsigned operator|(unsigned a, Style b) { return a | unsigned(b); }

struct Rect {
    int x, y, w, h;
};

struct Control {
    int id;            // -1 for labels and group boxes that nothing refers to
    Kind kind;
    unsigned style;
    const char* text;  // UTF-8; "" when the control has no text
    Rect rect;         // dialog units; a combo's height includes its dropped list
};

struct ComboInit {
    int id;
    std::span<const char* const> entries;  // UTF-8, in the order they are added
};

struct DialogTemplate {
    int id;
    const char* caption;  // UTF-8
    Rect rect;            // dialog units
    const char* fontName;
    int fontPointSize;
    bool resizable;
    std::span<const Control> controls;   // tab order
    std::span<const ComboInit> comboInit;
};

// The template with `id`, or nullptr when there is none.
const DialogTemplate* FindTemplate(int id);

}  // namespace res
