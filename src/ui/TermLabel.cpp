/*
 * Formats a term with its arguments and writes the result to the label; construction, Set and the
 * language signal all end in Refresh.
 */
#include "ui/TermLabel.h"

#include "engine/TextView.h"
#include "ui/Localization.h"

namespace chainly {

TermLabel::TermLabel(Localization& localization, TextView& label, std::string term, std::vector<std::string> args)
    : m_localization(&localization)
    , m_label(label.WeakRef())
    , m_term(std::move(term))
    , m_args(std::move(args))
    , m_connection(localization.languageChanged.Connect([this] { Refresh(); }))
{
    Refresh();
}

void TermLabel::Set(std::string term, std::vector<std::string> args)
{
    m_term = std::move(term);
    m_args = std::move(args);
    Refresh();
}

void TermLabel::Refresh()
{
    // The label is held weakly, so a refresh after it has gone does nothing.
    auto* label = m_label.As<TextView>();
    if (!label || !m_localization)
        return;
    label->SetText(m_localization->Format(m_term, m_args));
}

}
