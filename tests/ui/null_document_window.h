// A document window that does nothing, for tests that stand a plain widget in
// for the real one and override only what they look at.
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

} // namespace rabesko
