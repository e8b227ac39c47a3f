#include "ui/LmAnimation.h"

#include "data/NumberFormat.h"
#include "engine/TextView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace chainly {

template <class T>
struct LmAnimation::Count {
    ViewRef label;
    T value;
    T toValue;
    T step;
    std::string format;
};

namespace {

    // (to - from) / (duration x 60) truncated toward zero. A step too large for T (no time to count)
    // becomes T's limit, which reaches the target in a frame or, across T's whole range, a few.
    template <class T>
    T StepOf(T fromValue, T toValue, float duration)
    {
        double quotient = (static_cast<double>(toValue) - static_cast<double>(fromValue)) / (static_cast<double>(duration) * 60.0);
        T step;
        // The 64-bit maximum as a double rounds up to 2^63, itself out of range: hence >= and <=.
        if (std::isnan(quotient) || quotient >= static_cast<double>(std::numeric_limits<T>::max()))
            step = toValue > fromValue ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
        else if (quotient <= static_cast<double>(std::numeric_limits<T>::min()))
            step = std::numeric_limits<T>::min();
        else
            step = static_cast<T>(std::trunc(quotient));
        if (step == 0)
            step = fromValue < toValue ? 1 : -1;
        return step;
    }

    // Whether value + step goes past the target, asked without computing a sum that may overflow.
    // A step of the wrong sign (a negative duration) passes at once.
    template <class T>
    bool Passes(T value, T step, T toValue)
    {
        using U = std::make_unsigned_t<T>;
        if (step > 0)
            return value > toValue || static_cast<U>(step) > static_cast<U>(static_cast<U>(toValue) - static_cast<U>(value));
        return value < toValue || static_cast<U>(U { 0 } - static_cast<U>(step)) > static_cast<U>(static_cast<U>(value) - static_cast<U>(toValue));
    }

}

LmAnimation::LmAnimation(Stage& stage)
    : m_scope(stage)
{
}

void LmAnimation::AnimateNumber(TextView& text, std::int32_t fromValue, std::int32_t toValue, float duration, std::string_view format)
{
    Start(text, fromValue, toValue, duration, format);
}

void LmAnimation::AnimateNumber(TextView& text, std::int64_t fromValue, std::int64_t toValue, float duration, std::string_view format)
{
    Start(text, fromValue, toValue, duration, format);
}

template <class T>
void LmAnimation::Start(TextView& text, T fromValue, T toValue, float duration, std::string_view format)
{
    if (fromValue == toValue)
        return;
    T step = StepOf(fromValue, toValue, duration);

    // Entries of labels that have gone can never match again; dropping them only keeps the lists short.
    auto gone = [](const ViewRef& ref) { return !ref; };
    std::erase_if(_runningObjects, gone);
    std::erase_if(_killObjects, gone);
    if (Contains(_runningObjects, &text))
        _killObjects.push_back(text.WeakRef());
    _runningObjects.push_back(text.WeakRef());

    auto count = std::make_shared<Count<T>>(Count<T> { text.WeakRef(), fromValue, toValue, step, std::string(format) });
    // Real time with no delay: the next frame, whatever the time scale.
    m_scope.CallLater(0.0, [this, count] { Next(count); }, TimeKind::Real);
}

template <class T>
void LmAnimation::Next(std::shared_ptr<Count<T>> count)
{
    auto* label = count->label.template As<TextView>();
    if (!label)
        return;
    if (RemoveOne(_killObjects, label)) {
        RemoveOne(_runningObjects, label);
        return;
    }
    if (Passes(count->value, count->step, count->toValue)) {
        label->SetText(NumberFormat::Format(count->toValue, count->format));
        RemoveOne(_runningObjects, label);
        return;
    }
    count->value = static_cast<T>(count->value + count->step);
    label->SetText(NumberFormat::Format(count->value, count->format));
    m_scope.CallLater(0.0, [this, count] { Next(count); }, TimeKind::Real);
}

bool LmAnimation::RemoveOne(std::vector<ViewRef>& list, const View* label)
{
    auto it = std::find_if(list.begin(), list.end(), [label](const ViewRef& ref) { return ref == label; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

bool LmAnimation::Contains(const std::vector<ViewRef>& list, const View* label)
{
    return std::any_of(list.begin(), list.end(), [label](const ViewRef& ref) { return ref == label; });
}

}
