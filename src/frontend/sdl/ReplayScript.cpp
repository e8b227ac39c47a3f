/*
 * Parses replay text into a list of commands, checking every argument before anything is played.
 * Parse cuts the text into lines, Words splits a line, and the first word selects which checks
 * apply, with Number reading the numeric ones. The first fault ends the parse with an error and no
 * commands, so a caller gets either the whole script or none of it. Words are views into the given
 * text, while the result holds its own copies and may outlive it.
 */
#include "frontend/sdl/ReplayScript.h"

#include "platform/FloatChars.h"

#include <charconv>
#include <cmath>

namespace chainly {

namespace {

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        // '\r' counts as a blank, so lines ending in CRLF parse like those ending in LF.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        // Trailing blanks leave start at the end of the line, and no empty word is added for them.
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool Number(std::string_view text, double& out)
{
    auto [end, ec] = FloatChars::Parse(text.data(), text.data() + text.size(), out);
    // The whole word must be used up, so "12x" is refused, and so are infinity and NaN.
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

}

ReplayScript ReplayScript::Parse(std::string_view text)
{
    ReplayScript script;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Going one past the end stops the loop. For "quit\n" the first pass sets pos to 5, the
        // second reads an empty last line and sets it to 6; staying at 5 would repeat forever.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;

        auto words = Words(line);
        // The line number has already been raised, so skipped lines still count in error messages.
        if (words.empty() || words[0].starts_with("#"))
            continue;
        auto fail = [&](const std::string& why) {
            script.error = "line " + std::to_string(lineNo) + ": " + why;
            // Drops the commands of earlier good lines, so a faulty script is never half played.
            script.commands.clear();
            return script;
        };
        ScriptCommand cmd;
        cmd.line = lineNo;
        std::string_view verb = words[0];
        if (verb == "down" || verb == "move" || verb == "up") {
            double x = 0, y = 0;
            if (words.size() != 3 || !Number(words[1], x) || !Number(words[2], y))
                return fail(std::string(verb) + " needs X Y");
            // Both edges are allowed, so 720 and 1280 pass. NaN would slip through these
            // comparisons; Number has already refused it.
            if (x < 0 || x > 720 || y < 0 || y > 1280)
                return fail("position outside the canvas 0..720 x 0..1280");
            cmd.kind = verb == "down" ? ScriptCommand::Kind::Down : verb == "move" ? ScriptCommand::Kind::Move : ScriptCommand::Kind::Up;
            cmd.position = { static_cast<float>(x), static_cast<float>(y) };
        } else if (verb == "key") {
            if (words.size() != 2 || words[1] != "back")
                return fail("only \"key back\" is known");
            cmd.kind = ScriptCommand::Kind::KeyBack;
        } else if (verb == "wait") {
            double s = 0;
            if (words.size() != 2 || !Number(words[1], s) || s < 0 || s > 86400)
                return fail("wait needs SECONDS from 0 to 86400");
            cmd.kind = ScriptCommand::Kind::Wait;
            // Kept in seconds; ScriptPlayer turns it into frames.
            cmd.seconds = s;
        } else if (verb == "shot") {
            if (words.size() != 2)
                return fail("shot needs one PATH.png (no spaces)");
            cmd.kind = ScriptCommand::Kind::Shot;
            cmd.path = std::string(words[1]);
        } else if (verb == "video") {
            if (words.size() != 1)
                return fail("video takes nothing");
            cmd.kind = ScriptCommand::Kind::Video;
        } else if (verb == "quit") {
            if (words.size() != 1)
                return fail("quit takes nothing");
            cmd.kind = ScriptCommand::Kind::Quit;
        } else {
            return fail("unknown command \"" + std::string(verb) + "\"");
        }
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

}
