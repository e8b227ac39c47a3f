/*
 * Keeps the popups on screen in a stack, shows them one after another when asked to, and runs
 * their open and close animations. OpenPopup puts a popup on the stack and mounts it; Enqueue does
 * the same on an idle layer and otherwise leaves the popup waiting until Gone finds the stack
 * empty. PopupCommon, a friend, calls back into Animate and Gone as a popup changes state. These
 * changes end in Arrange, which works out sibling order, dim, input lock and back-key hold afresh
 * from the stack.
 */
#include "ui/PopupLayer.h"

#include "engine/Canvas.h"
#include "engine/Ease.h"
#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "ui/BackKeyStack.h"
#include "ui/InputLock.h"
#include "ui/PopupCommon.h"

#include <algorithm>

namespace chainly {

namespace {

constexpr float OPEN_FROM_SCALE = 0.85f;
constexpr float CLOSE_TO_SCALE = 0.9f;

}

PopupLayer::PopupLayer(Stage& stage, View& parent, BackKeyStack& backKeys)
    : m_stage(stage)
    , m_backKeys(backKeys)
    , m_scope(stage)
{
    m_layer = parent.Add<View>("Popups");
    m_layer->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    m_layerRef = m_layer->WeakRef();

    auto* blocker = m_layer->Add<ImageView>("ModalBlocker");
    blocker->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    blocker->SetColor(Color(0.0f, 0.0f, 0.0f, 0.6f));
    // The empty handler is what takes the touch, so it doesn't reach the views below.
    blocker->onPointerDown = [](const TouchEvent&) { };
    blocker->SetVisible(false);
    m_blocker = blocker;

    m_inputLock = InputLock::Add(*m_layer);

    // Gone parks popups in m_retired, and this hook frees them once the callbacks that ended them
    // have returned.
    m_scope.AddFrameHook(FramePhase::BeforeDraw, [this] { m_retired.clear(); });
}

PopupLayer::~PopupLayer()
{
    // The layer can go in the middle of an animation, which would otherwise leave the back key
    // held for good. Its scope closes before the popups are freed, because animation completions
    // hold bare pointers to them.
    m_backKeys.SetHeld(false);
    m_scope.Close();
    m_queue.clear();
    for (auto& popup : m_popups) {
        popup->Unregister();
        popup->m_scope->Close();
    }
    m_popups.clear();
    if (View* layer = m_layerRef.Get())
        layer->Destroy();
}

void PopupLayer::OpenPopup(std::unique_ptr<PopupCommon> popup)
{
    if (!popup || popup->GetState() != PopupCommon::State::Waiting)
        return;
    // The reference stays good after the move and when the vector grows: only the owning pointer
    // changes place, not the popup.
    PopupCommon& opened = *popup;
    m_popups.push_back(std::move(popup));
    opened.Mount(*this, *m_layer);
    Arrange();
}

void PopupLayer::Enqueue(std::unique_ptr<PopupCommon> popup)
{
    if (!popup)
        return;
    // With A on screen, B and then C wait here; B opens when A has gone, C when B has. A popup
    // opened directly over A holds B back too.
    if (m_popups.empty() && m_queue.empty()) {
        OpenPopup(std::move(popup));
        return;
    }
    m_queue.push_back(std::move(popup));
}

PopupCommon* PopupLayer::Top() const
{
    auto it = std::find_if(m_popups.rbegin(), m_popups.rend(),
        [](const auto& p) { return p->GetState() != PopupCommon::State::Closing; });
    return it != m_popups.rend() ? it->get() : nullptr;
}

bool PopupLayer::IsAnimating() const
{
    return std::any_of(m_popups.begin(), m_popups.end(), [](const auto& p) { return p->IsAnimating(); });
}

void PopupLayer::Animate(PopupCommon& popup, bool opening)
{
    View& root = *popup.Root();
    TweenManager& tweens = m_stage.Tweens();
    SequenceRef animation = tweens.NewSequence();
    if (opening) {
        root.SetAlpha(0.0f);
        root.SetScale(OPEN_FROM_SCALE);
        animation.Append(tweens.FadeGroup(root, 1.0f, OPEN_SECONDS).SetEase(Ease::OutQuad))
            .Join(tweens.Scale(root, 1.0f, OPEN_SECONDS).SetEase(Ease::OutBack));
    } else {
        // Closing sets no starting alpha or scale, unlike opening, so a popup closed early doesn't
        // jump to full size first.
        animation.Append(tweens.FadeGroup(root, 0.0f, CLOSE_SECONDS).SetEase(Ease::InQuad))
            .Join(tweens.Scale(root, CLOSE_TO_SCALE, CLOSE_SECONDS).SetEase(Ease::InQuad));
    }
    PopupCommon* target = &popup;
    animation.SetUnscaled().OnComplete([target, opening] { opening ? target->Opened() : target->Finished(); });
    popup.m_animation = m_scope.Own(animation);
    Arrange();
}

void PopupLayer::Gone(PopupCommon& popup)
{
    auto it = std::find_if(m_popups.begin(), m_popups.end(), [&popup](const auto& p) { return p.get() == &popup; });
    if (it != m_popups.end()) {
        m_retired.push_back(std::move(*it));
        m_popups.erase(it);
    }
    // Only an empty stack lets the next one in, and one at a time; OpenPopup then does the
    // arranging.
    if (m_popups.empty() && !m_queue.empty()) {
        auto next = std::move(m_queue.front());
        m_queue.pop_front();
        OpenPopup(std::move(next));
        return;
    }
    Arrange();
}

void PopupLayer::Arrange()
{
    // Bottom to top: the popups in opening order, the blocker right under the top one shown, the lock over
    // all. A popup hidden while it stays open (the player uses an item on the board) lets touches through.
    auto shown = std::find_if(m_popups.rbegin(), m_popups.rend(), [](const auto& p) {
        View* root = p->Root();
        return p->GetState() != PopupCommon::State::Closing && root && root->IsVisible();
    });
    PopupCommon* top = shown != m_popups.rend() ? shown->get() : nullptr;
    // The last one closing keeps the dim behind it until it has faded out.
    if (!top && !m_popups.empty() && m_popups.back()->Root() && m_popups.back()->Root()->IsVisible())
        top = m_popups.back().get();
    // Raising each root in turn rebuilds the whole order. With A, B, C and B on top, the result is
    // A, blocker, B, C, where C is closing or hidden.
    for (auto& popup : m_popups) {
        if (popup.get() == top)
            m_blocker->SetAsLastSibling();
        if (View* root = popup->Root())
            root->SetAsLastSibling();
    }
    m_inputLock->SetAsLastSibling();
    m_blocker->SetVisible(top != nullptr);
    bool animating = IsAnimating();
    m_inputLock->SetVisible(animating);
    m_backKeys.SetHeld(animating);
}

}
