// A document window that does nothing, for tests that stand a plain widget in
// for the real one and override only what they look at; and one that records
// how its ruler is switched.
#pragma once

#include "ui/frame/document_window.h"

#include <QWidget>

namespace rabesko {

class NullDocumentWindow : public QWidget, public DocumentWindow
{
public:
    void menuFSClick() override {}
    void menuFAClick() override {}
    void menuFCClick() override {}
    void menuEUClick() override {}
    void menuETClick() override {}
    void menuECClick() override {}
    void menuEPClick() override {}
    void menuEQClick() override {}
    void menuEFClick() override {}
    void menuELClick() override {}
    void menuEEClick() override {}
    void menuERClick() override {}
    void menuEIClick() override {}
    void menuEAClick() override {}
    void menuVMRClick() override {}
    void menuVMMClick() override {}
    void menuVMHClick() override {}
    void menuVMNClick() override {}
    TemplateKind ShownTemplate() const override { return TemplateKind::Plain; }
    bool RulerShown() const override { return false; }
    void ShowRuler(bool) override {}
    void FontChange() override {}
    bool FormCloseQuery() override { return true; }
};

// Records how the child-window standard and the window menu switch the ruler.
class RulerDocument : public NullDocumentWindow
{
public:
    int rulerCalls = 0;
    bool ruler = true;

    bool RulerShown() const override { return ruler; }
    void ShowRuler(bool shown) override
    {
        ruler = shown;
        ++rulerCalls;
    }
};

} // namespace rabesko
