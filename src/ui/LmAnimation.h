#pragma once

#include "engine/Scope.h"
#include "engine/ViewRef.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace chainly {

class Stage;
class TextView;

// Counts a label from one whole number to another, one step per frame: about duration x 60 frames at
// one step each, always ending on the exact target. A new count on a label that is counting replaces
// the old one, which ends at its next frame. The label's text is `format` applied to the number
// ("N0": thousands separators). Every count ends with this object.
//
// One engine label serves for both the plain and the rich text labels; the forms differ by width.
class LmAnimation {
public:
    explicit LmAnimation(Stage& stage);
    LmAnimation(const LmAnimation&) = delete;
    LmAnimation& operator=(const LmAnimation&) = delete;

    void AnimateNumber(TextView& text, std::int32_t fromValue, std::int32_t toValue, float duration, std::string_view format);
    void AnimateNumber(TextView& text, std::int64_t fromValue, std::int64_t toValue, float duration, std::string_view format);

private:
    template <class T>
    struct Count;
    template <class T>
    void Start(TextView& text, T fromValue, T toValue, float duration, std::string_view format);
    template <class T>
    void Next(std::shared_ptr<Count<T>> count);
    static bool RemoveOne(std::vector<ViewRef>& list, const View* label);
    static bool Contains(const std::vector<ViewRef>& list, const View* label);

    // Labels with a count running, and those whose older count is to end; a label may be in either
    // more than once.
    std::vector<ViewRef> _runningObjects;
    std::vector<ViewRef> _killObjects;
    Scope m_scope;
};

}
