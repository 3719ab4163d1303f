// Writes a deliverable's design image as a C++ source holding the bytes.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "variants/VariantDescriptor.h"

int main(int argc, char** argv) {
    std::string variantName, cppPath;
    // Flags and values come in pairs: a last argument without a partner is ignored, and an unknown
    // flag is skipped with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--variant") == 0) variantName = argv[i + 1];
        else if (std::strcmp(argv[i], "--cpp") == 0) cppPath = argv[i + 1];
    }
    const veko::VariantDescriptor* variant = veko::findVariant(variantName.c_str());
    if (variant == nullptr || cppPath.empty()) {
        std::fprintf(stderr, "usage: veko_imagegen --variant NAME --cpp OUT\n");
        return 2;
    }
    const std::string image = "VSIM-DESIGN 1\n";
    std::ofstream out(cppPath, std::ios::binary);
    out << "#include \"variants/VariantDescriptor.h\"\nnamespace {\nconst unsigned char kImage[] = {";
    // The cast makes the stream print numbers, not characters: 'V' becomes 86.
    for (unsigned char c : image) out << static_cast<int>(c) << ',';
    // The closing 0 follows the last comma and is left out of the size: 14 image bytes give an
    // array of 15 and a size of 14.
    out << "0};\n}\nconst veko::EmbeddedImage& veko::embeddedDesignImage() {\n"
        << "    static const EmbeddedImage image{kImage, sizeof(kImage) - 1};\n    return image;\n}\n";
    return out ? 0 : 1;
}
