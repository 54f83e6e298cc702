// Checks the signatures of a design file. Exits 0 only when the package as a whole is signed, and every signature is
// valid and covers all that its policy asks for. That proves the file unchanged since it was signed, not who signed it.
// Exits 1 when it is not, or the file cannot be read, and 2 on a wrong call.
//
//     verify FILE

#include "Console.h"

#include <zel/client/DesignServices.h>

#include <iostream>

using namespace zel;

namespace {

bool check(IDesignSignature& signature)
{
    const SignatureValidation validation = signature.validate();
    const bool bValid = validation.eSignature == SignatureValidation::eValid;
    const bool bCovered = validation.eCoverage == SignatureValidation::eCovered;
    std::cout << (signature.policy() ? signature.policy()->type() : u"No policy") << ": signature "
              << (bValid ? "valid" : "invalid") << ", coverage " << (bCovered ? "complete" : "incomplete") << '\n';
    return bValid && bCovered;
}

bool verify(const std::string& zPath)
{
    const auto pBroker = client::createDesignBroker();
    const auto pDesign = client::loadDesign(*pBroker, zPath);

    bool bAllGood = true;
    bool bPackageSigned = false;
    for (const auto& pSignature : eachOwned(pDesign->enumerateSignatures())) {
        bAllGood &= check(*pSignature);
        bPackageSigned |= dynamic_cast<IDesignPackageSigningPolicy*>(pSignature->policy()) != nullptr;
    }
    if (!bPackageSigned)
        std::cout << "The package as a whole is not signed\n";
    return bAllGood && bPackageSigned;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: verify FILE\n";
        return 2;
    }

    const Console console;
    try {
        return verify(argv[1]) ? 0 : 1;
    } catch (const std::exception& failure) {
        std::cerr << "verify: " << failure.what() << '\n';
        return 1;
    }
}
