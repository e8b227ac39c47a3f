// The browser's composition root: the page's arguments become the options, the data folder lives
// in IndexedDB, and the browser's animation frames drive the host one frame at a time.

#include "app/ChainlyApp.h"
#include "flow/GameScene.h"
#include "frontend/sdl/FrontendOptions.h"
#include "frontend/sdl/GameHost.h"
#include "net/BestApi.h"
#include "puzzle/Block.h"
#include "puzzle/PuzzleManager.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <optional>

using namespace chainly;

namespace {

std::unique_ptr<GameHost> g_host;
FrontendOptions g_options;

// One call to the game server made from the page's console or its tests, in the game's envelope
// and through the game's own HTTP client (the browser's fetch).
struct ServerCall {
    bool pending { false };
    std::optional<std::string> answer;
};
ServerCall g_call;
BestApi g_api;

void RunFrame()
{
    static bool shown = false;
    if (g_host && g_host->Tick()) {
        if (!shown) {
            shown = true;
            EM_ASM({
                if (Module.onFirstFrame)
                    Module.onFirstFrame();
            });
        }
        return;
    }
    emscripten_cancel_main_loop();
    g_host.reset(); // saves the preferences and writes the data folder back
}

}

// The page calls this once the data folder has been read back from IndexedDB.
extern "C" EMSCRIPTEN_KEEPALIVE void chainly_start()
{
    g_host = std::make_unique<GameHost>(g_options, nullptr);
    if (!g_host->Open()) {
        std::fprintf(stderr, "chainly: the canvas could not be opened\n");
        g_host.reset();
        return;
    }
    EM_ASM({ Module.chainlyStarted = true; });
    // 0: at the browser's own frame rate (requestAnimationFrame); the host paces nothing itself.
    emscripten_set_main_loop(RunFrame, 0, 0);
}

// What the page's own tests read: the account, the panel on show, the board and the scores, and
// where each cell is on the 720 x 1280 canvas.
extern "C" EMSCRIPTEN_KEEPALIVE const char* chainly_state()
{
    static std::string text;
    nlohmann::json state { { "running", g_host != nullptr } };
    ChainlyApp* app = g_host ? g_host->App() : nullptr;
    if (g_host) {
        state["signedIn"] = g_host->GetServices().login.HasAccount();
        state["serverUrl"] = g_host->GetServices().network.ServerUrl;
    }
    state["serverCall"] = { { "pending", g_call.pending }, { "answer", g_call.answer ? nlohmann::json(*g_call.answer) : nlohmann::json() } };
    if (app && app->Game())
        state["panel"] = app->Game()->IsGamePanelShown() ? "game" : "main";
    if (PuzzleManager* puzzle = app ? app->Puzzle() : nullptr) {
        nlohmann::json board = nlohmann::json::array(), cells = nlohmann::json::array();
        for (int cell = 0; cell < BoardGeometry::CELL_COUNT; ++cell) {
            board.push_back(puzzle->Board().PowerAt(cell));
            if (const Block* view = puzzle->Board().ViewAt(cell)) {
                const Vec2 c = view->CanvasCenter();
                cells.push_back({ c.x, c.y });
            } else {
                cells.push_back(nullptr);
            }
        }
        state["board"] = board;
        state["cells"] = cells;
        state["score"] = puzzle->currentScore;
        state["best"] = puzzle->bestScore;
    }
    text = state.dump();
    return text.c_str();
}

// Posts `fieldsJson` (an object) to the game server's `path`; the answer shows in chainly_state.
extern "C" EMSCRIPTEN_KEEPALIVE int chainly_server_call(const char* path, const char* fieldsJson)
{
    auto fields = nlohmann::ordered_json::parse(fieldsJson, nullptr, false);
    if (!g_host || g_call.pending || !fields.is_object())
        return 0;
    g_call = { true, std::nullopt };
    g_api.POST(g_host->GetServices().network.ServerUrl + path, fields, [](std::optional<std::string> answer) {
        g_call = { false, std::move(answer) };
    });
    return 1;
}

int main(int argc, char** argv)
{
    ParsedOptions parsed = ParseOptions(argc, argv);
    if (!parsed.Ok()) {
        std::fprintf(stderr, "chainly: %s\n", parsed.error.c_str());
        return 2;
    }
    g_options = parsed.options;
    // The page mounts IndexedDB here and reads it back before the game starts.
    g_options.app.dataDir = "/data";
    // clang-format off
    EM_ASM({
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        FS.syncfs(true, function(error) {
            // Writing back after a failed read would put a fresh record over the saved one.
            if (error) {
                console.error("The saved game could not be read from the browser's storage; this visit is not saved", error);
                Module.chainlyNoPersist = true;
            }
            _chainly_start();
        });
    });
    // clang-format on
    return 0;
}
