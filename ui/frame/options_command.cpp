// The first group of the Options menu: the options dialog, opened on the page
// of the item chosen.  Its OK shows the new indent captions, toolbar and tools
// menu at once.
#include "ui/frame/main_frame.h"
#include "ui/option/options_dialog.h"

namespace rabesko {

void THakelClass::menuOEClick(OptionsPage page)
{
    OptionsEffects effects;
    effects.updateIndentCaptions = [this] { UpdateIndentCaptions(); };
    effects.arrangeToolBar = [this] { ArrangeToolBar(); };
    effects.updateToolsMenu = [this] { UpdateToolsMenu(); };
    if (THakelOClass::Execute(settings_, std::move(effects), this, static_cast<int>(page)))
        ApplyOptionsToDocuments();
}

} // namespace rabesko
