#include "core/settings/settings.h"

#include "core/text/codec.h"
#include "core/text/sjis.h"

namespace rabesko {

namespace {

// The machine-dependent characters of code page 932: every defined code of
// the NEC special-character row (lead byte 0x87, trail bytes 0x40 to 0x9C), in
// code order.  Built from the codes, since several of these characters also
// have a standard code that a literal would turn into.
std::string NecSpecialCharacters()
{
    std::string out;
    for (int trail = 0x40; trail <= 0x9C; ++trail) {
        const bool undefined = trail == 0x5E || (trail >= 0x76 && trail <= 0x7D) || trail == 0x7F;
        if (undefined)
            continue;
        out += '\x87';
        out += static_cast<char>(trail);
    }
    return out;
}

} // namespace

std::string_view CutToSettingBytes(std::string_view value)
{
    if (value.size() <= kSettingBytes)
        return value;
    return value.substr(0, CharStartAtOrBefore(value, ByteOffset(kSettingBytes)).value());
}

Settings Settings::Defaults()
{
    Settings s;
    s.Environment.NifTerm = "$$$";
    s.Environment.Quotation = ">";
    s.Environment.Kinsoku1 =
        Sjis("、。゛゜°々）〕］｝」』】ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶー"
             "｡､ﾞﾟ)]}｣ｧｨｩｪｫｬｭｮｯｰ");
    s.Environment.Kinsoku2 = Sjis("（〔［｛〈《「『【([{｢");
    s.Environment.UnCompatible = NecSpecialCharacters();
    for (int n = 0; n < 3; ++n) {
        s.Tools.AppName[n] = kToolDefaultMarker;
        s.Tools.AppFile[n] = kToolDefaultMarker;
    }
    return s;
}

} // namespace rabesko
