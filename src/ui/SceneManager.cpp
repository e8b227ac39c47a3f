/*
 * Carries a scene switch from Begin, which mounts the incoming scene beside the old one and starts
 * the fade, to Finish, which unmounts the old one and starts a waiting request if there is one.
 * While m_leaving or m_fading marks a switch as running, Show parks requests in m_pending. Scenes
 * that are done with move to m_retired, which the frame hook empties before a draw.
 */
#include "ui/SceneManager.h"

#include "engine/Canvas.h"
#include "engine/Ease.h"
#include "engine/Stage.h"
#include "engine/View.h"
#include "ui/InputLock.h"
#include "ui/Scene.h"

namespace chainly {

SceneManager::SceneManager(Stage& stage, View& parent)
    : m_stage(stage)
    , m_scope(stage)
{
    m_layer = parent.Add<View>("Scenes");
    m_layer->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    m_layerRef = m_layer->WeakRef();
    m_inputLock = InputLock::Add(*m_layer);
    m_scope.AddFrameHook(FramePhase::BeforeDraw, [this] { m_retired.clear(); });
}

SceneManager::~SceneManager()
{
    m_scope.Close();
    m_pending.reset();
    if (m_leaving)
        m_leaving->Unmount();
    if (m_current)
        m_current->Unmount();
    if (View* layer = m_layerRef.Get())
        layer->Destroy();
}

void SceneManager::Show(std::unique_ptr<Scene> scene, float fadeSeconds)
{
    if (!scene)
        return;
    Request request { std::move(scene), fadeSeconds < 0.0f ? 0.0f : fadeSeconds };
    if (IsTransitioning()) {
        if (m_pending)
            m_retired.push_back(std::move(m_pending->scene));
        m_pending = std::move(request);
        return;
    }
    Begin(std::move(request));
}

void SceneManager::Begin(Request request)
{
    // Set before Exit and Enter run, so a Show called from either is parked instead of starting a
    // second switch inside this one.
    m_fading = true;
    SetInputLocked(true);
    if (m_current) {
        m_current->Exit();
        m_leaving = std::move(m_current);
    }
    m_current = std::move(request.scene);
    m_current->Mount(m_stage, *m_layer);
    View* root = m_current->Root();
    // Mount has just added the new root after the lock, so the lock must go back to the front to
    // keep covering it.
    m_inputLock->SetAsLastSibling();
    root->SetAlpha(request.fadeSeconds > 0.0f ? 0.0f : 1.0f);
    m_current->Enter();
    if (request.fadeSeconds <= 0.0f) {
        Finish();
        return;
    }
    m_scope.Own(m_stage.Tweens().FadeGroup(*root, 1.0f, request.fadeSeconds))
        .SetEase(Ease::Linear)
        .SetUnscaled()
        .OnComplete([this] { Finish(); });
}

void SceneManager::Finish()
{
    if (m_leaving) {
        m_leaving->Unmount();
        m_retired.push_back(std::move(m_leaving));
    }
    m_fading = false;
    if (m_pending) {
        Request next = std::move(*m_pending);
        m_pending.reset();
        // The lock stays on between the two switches, as Begin turns it on again and this path
        // skips the unlock.
        Begin(std::move(next));
        return;
    }
    SetInputLocked(false);
}

void SceneManager::SetInputLocked(bool locked)
{
    m_inputLock->SetVisible(locked);
}

void SceneManager::OnBackKey()
{
    if (!IsTransitioning() && m_current)
        m_current->OnBackKey();
}

}
