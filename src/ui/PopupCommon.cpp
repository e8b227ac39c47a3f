/*
 * Takes a popup from Waiting through Opening, Open and Closing to Closed. Mount builds the subtree
 * and scope and starts the opening animation. Close runs the callback, then hides the holder or,
 * without one, calls End, which starts the closing animation; Finished destroys the views. Both
 * Close and End go on only from Open, so repeated calls have no effect.
 */
#include "ui/PopupCommon.h"

#include "engine/Canvas.h"
#include "engine/View.h"
#include "ui/LmAutoLoader.h"
#include "ui/PopupLayer.h"
#include "ui/PopupSounds.h"

namespace chainly {

PopupCommon::PopupCommon(std::string name)
    : m_name(std::move(name))
{
}

PopupCommon::~PopupCommon()
{
    if (m_holder)
        m_holder->Forget(*this);
    if (m_scope)
        m_scope->Close();
    // The weak reference yields null when the subtree has already been destroyed, as after
    // Finished.
    if (View* root = m_root.Get())
        root->Destroy();
}

void PopupCommon::Mount(PopupLayer& layer, View& parent)
{
    m_layer = &layer;
    auto* root = parent.Add<View>(m_name);
    root->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    m_root = root->WeakRef();
    m_scope = std::make_unique<Scope>(layer.GetStage());
    m_state = State::Opening;
    Register(layer.BackKeys());
    OnOpen();
    // The start step, before the popup's first frame: its opener has configured it by then.
    m_start = m_scope->AddFrameHook(FramePhase::AfterInput, [this] {
        // The hook cancels itself on its first run, so the appear sound plays once.
        m_start.Cancel();
        PlayPop();
    });
    layer.Animate(*this, true);
}

void PopupCommon::Opened()
{
    m_state = State::Open;
    m_layer->Arrange();
}

void PopupCommon::Close(bool isSound)
{
    // A close during the opening animation completes it first; the close goes on only if that has
    // brought the state to Open.
    if (m_state == State::Opening)
        m_animation.Complete();
    if (m_state != State::Open || m_closing)
        return;
    m_closing = true;
    if (isSound && m_layer->Sounds())
        m_layer->Sounds()->PlayClick();
    if (m_callback) {
        auto callback = m_callback; // the callback may replace itself
        callback();
    }
    m_closing = false;
    // The callback may have shown this kind again: the same view, configured anew, goes with its holder.
    if (m_holder)
        m_holder->SetActive(false);
    else
        End();
}

void PopupCommon::End()
{
    if (m_state == State::Opening)
        m_animation.Complete();
    if (m_state != State::Open)
        return;
    m_state = State::Closing;
    Unregister();
    m_layer->Animate(*this, false);
}

void PopupCommon::Finished()
{
    m_state = State::Closed;
    m_scope->Close();
    if (View* root = m_root.Get())
        root->Destroy();
    m_layer->Gone(*this);
}

void PopupCommon::SetViewVisible(bool visible)
{
    if (View* root = m_root.Get())
        root->SetVisible(visible);
    if (m_layer)
        m_layer->Arrange();
}

void PopupCommon::PlayPop()
{
    // An empty clip name keeps the popup silent.
    if (!m_audioClip.empty() && m_layer && m_layer->Sounds())
        m_layer->Sounds()->PlayPop(m_audioClip);
}

void PopupCommon::OnBackKey()
{
    if (!IsAnimating())
        BackManager::OnBackKey();
}

}
