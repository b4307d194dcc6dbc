#include "WidgetCore/SourceBrand.h"

#include "WidgetCore/Utf8.h"

namespace qv::SourceBrand {

std::string display(std::string_view source) {
    if (source == "vantiro") return "QUILLAVEN";  // the maker's own service carries the product's name
    if (source == "talair") return "TALAIR";      // that source's own short label
    return utf8::uppercased(source);
}

}  // namespace qv::SourceBrand
