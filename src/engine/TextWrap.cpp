#include "engine/TextWrap.h"

#include <string>

namespace chainly {

std::vector<std::string_view> BreakLines(std::string_view text, bool wrap, float maxWidth,
    const std::function<float(std::string_view)>& width)
{
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (true) {
        std::size_t nl = text.find('\n', pos);
        std::string_view para = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        if (!wrap || para.empty()) {
            lines.push_back(para);
        } else {
            while (!para.empty()) {
                if (width(para) <= maxWidth) {
                    lines.push_back(para);
                    break;
                }
                // The longest prefix ending before a space that fits; a single long word stays whole.
                std::size_t cut = std::string_view::npos;
                for (std::size_t sp = para.find(' '); sp != std::string_view::npos; sp = para.find(' ', sp + 1)) {
                    if (width(para.substr(0, sp)) > maxWidth)
                        break;
                    cut = sp;
                }
                if (cut == std::string_view::npos) {
                    std::size_t sp = para.find(' ');
                    if (sp == std::string_view::npos) {
                        lines.push_back(para);
                        break;
                    }
                    cut = sp;
                }
                lines.push_back(para.substr(0, cut));
                para = para.substr(cut + 1);
            }
        }
        if (nl == std::string_view::npos)
            break;
        pos = nl + 1;
    }
    return lines;
}

std::vector<std::string_view> BreakLines(std::string_view text, float maxWidth, const TextMetrics& metrics, float size, bool bold)
{
    return BreakLines(text, true, maxWidth, [&](std::string_view line) { return metrics.Measure(line, size, bold).x; });
}

Vec2 MeasureWrapped(std::string_view text, float maxWidth, const TextMetrics& metrics, float size, bool bold)
{
    // Measured as the broken lines set one under another, so the metrics' own line height applies.
    std::string joined;
    std::vector<std::string_view> lines = BreakLines(text, maxWidth, metrics, size, bold);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined.push_back('\n');
        joined.append(lines[i]);
    }
    return metrics.Measure(joined, size, bold);
}

}
