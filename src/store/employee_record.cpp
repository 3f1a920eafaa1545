#include "store/employee_record.h"

#include <algorithm>

#include "platform/cp737.h"
#include "store/record_fields.h"

namespace misthos {

using namespace record_fields;

namespace {

// Offsets of the card's fields.
enum Offset : std::size_t {
    kStatementOrder = 0, kRegistryNumber = 2, kBankAccount = 12, kAmtNumber = 28,
    kServiceStartDate = 30, kServiceEndDate = 36, kTaxNumber = 42, kTaxOffice = 52,
    kSurname = 64, kFirstName = 85, kFatherName = 100, kBranch = 111, kOldScaleStep = 118,
    kReducedContrib12m = 119, kDeductionCategory = 120, kOldSchemeAmounts = 121, kGrade = 163,
    kMtpyMember = 164, kTeaxMember = 165, kIkaInsured = 166, kUnpaidLeave = 167, kFixedTax = 168,
    kTsmedeAmount = 174, kPostalSavings = 180, kDepositsLoans = 186, kUndulyPaid = 192,
    kSpecialCase = 198, kScaleStep = 199, kInsurancePackage = 201, kOldSchemeAmount9 = 203,
    kAddress = 209, kPhone = 230, kWorkHours = 241, kIban = 247, kIdCard = 273, kAmka = 284,
    kTeaxAmounts = 296, kTargetIncentive = 308, kUnhealthy = 314, kChildren = 320,
    kRemoteArea = 321, kPosition = 327, kReductionDifference = 333,
};

}  // namespace

EmployeeRecord EmployeeRecord::decode(const std::uint8_t* b) {
    EmployeeRecord r;
    std::copy(b, b + kSize, r.raw.begin());
    r.statementOrder = readWord(b + kStatementOrder);
    r.registryNumber = readString(b + kRegistryNumber, 9);
    r.bankAccount = readString(b + kBankAccount, 15);
    r.amtNumber = readWord(b + kAmtNumber);
    r.serviceStartDate = readDate(b + kServiceStartDate);
    r.serviceEndDate = readDate(b + kServiceEndDate);
    r.taxNumber = readString(b + kTaxNumber, 9);
    r.taxOffice = readString(b + kTaxOffice, 11);
    r.surname = readString(b + kSurname, 20);
    r.firstName = readString(b + kFirstName, 14);
    r.fatherName = readString(b + kFatherName, 10);
    r.branch = readString(b + kBranch, 6);
    r.oldScaleStep = b[kOldScaleStep];
    r.reducedContrib12m = readFlag(b + kReducedContrib12m);
    r.deductionCategory = b[kDeductionCategory];
    for (std::size_t k = 0; k < r.oldSchemeAmounts.size(); ++k)
        r.oldSchemeAmounts[k] = readAmount(b + kOldSchemeAmounts + 6 * k);
    r.grade = b[kGrade];
    r.mtpyMember = readFlag(b + kMtpyMember);
    r.teaxMember = readFlag(b + kTeaxMember);
    r.ikaInsured = readFlag(b + kIkaInsured);
    r.unpaidLeave = readFlag(b + kUnpaidLeave);
    r.fixedTax = readAmount(b + kFixedTax);
    r.tsmedeAmount = readAmount(b + kTsmedeAmount);
    r.postalSavingsInstalment = readAmount(b + kPostalSavings);
    r.depositsLoansInstalment = readAmount(b + kDepositsLoans);
    r.undulyPaidRecovery = readAmount(b + kUndulyPaid);
    r.specialCase = static_cast<char>(b[kSpecialCase]);
    r.scaleStep = static_cast<std::int8_t>(b[kScaleStep]);
    r.insurancePackageCode = readWord(b + kInsurancePackage);
    r.oldSchemeAmount9 = readAmount(b + kOldSchemeAmount9);
    r.address = readString(b + kAddress, 20);
    r.phone = readString(b + kPhone, 10);
    r.workHours = readAmount(b + kWorkHours);
    r.iban = readString(b + kIban, 25);
    r.idCardNumber = readString(b + kIdCard, 10);
    r.amka = readString(b + kAmka, 11);
    for (std::size_t k = 0; k < r.teaxAmounts.size(); ++k)
        r.teaxAmounts[k] = readAmount(b + kTeaxAmounts + 6 * k);
    r.targetIncentivePct = readAmount(b + kTargetIncentive);
    r.unhealthyAllowance = readAmount(b + kUnhealthy);
    r.children = static_cast<std::int8_t>(b[kChildren]);
    r.remoteAreaAllowance = readAmount(b + kRemoteArea);
    r.positionAllowance = readAmount(b + kPosition);
    r.reductionDifference = readAmount(b + kReductionDifference);
    return r;
}

void EmployeeRecord::encode(std::uint8_t* b) const {
    std::copy(raw.begin(), raw.end(), b);
    writeWord(b + kStatementOrder, statementOrder);
    writeString(b + kRegistryNumber, 9, registryNumber);
    writeString(b + kBankAccount, 15, bankAccount);
    writeWord(b + kAmtNumber, amtNumber);
    writeDate(b + kServiceStartDate, serviceStartDate);
    writeDate(b + kServiceEndDate, serviceEndDate);
    writeString(b + kTaxNumber, 9, taxNumber);
    writeString(b + kTaxOffice, 11, taxOffice);
    writeString(b + kSurname, 20, surname);
    writeString(b + kFirstName, 14, firstName);
    writeString(b + kFatherName, 10, fatherName);
    writeString(b + kBranch, 6, branch);
    b[kOldScaleStep] = oldScaleStep;
    writeFlag(b + kReducedContrib12m, reducedContrib12m);
    b[kDeductionCategory] = deductionCategory;
    for (std::size_t k = 0; k < oldSchemeAmounts.size(); ++k)
        writeAmount(b + kOldSchemeAmounts + 6 * k, oldSchemeAmounts[k]);
    b[kGrade] = grade;
    writeFlag(b + kMtpyMember, mtpyMember);
    writeFlag(b + kTeaxMember, teaxMember);
    writeFlag(b + kIkaInsured, ikaInsured);
    writeFlag(b + kUnpaidLeave, unpaidLeave);
    writeAmount(b + kFixedTax, fixedTax);
    writeAmount(b + kTsmedeAmount, tsmedeAmount);
    writeAmount(b + kPostalSavings, postalSavingsInstalment);
    writeAmount(b + kDepositsLoans, depositsLoansInstalment);
    writeAmount(b + kUndulyPaid, undulyPaidRecovery);
    b[kSpecialCase] = static_cast<std::uint8_t>(specialCase);
    b[kScaleStep] = static_cast<std::uint8_t>(scaleStep);
    writeWord(b + kInsurancePackage, insurancePackageCode);
    writeAmount(b + kOldSchemeAmount9, oldSchemeAmount9);
    writeString(b + kAddress, 20, address);
    writeString(b + kPhone, 10, phone);
    writeAmount(b + kWorkHours, workHours);
    writeString(b + kIban, 25, iban);
    writeString(b + kIdCard, 10, idCardNumber);
    writeString(b + kAmka, 11, amka);
    for (std::size_t k = 0; k < teaxAmounts.size(); ++k)
        writeAmount(b + kTeaxAmounts + 6 * k, teaxAmounts[k]);
    writeAmount(b + kTargetIncentive, targetIncentivePct);
    writeAmount(b + kUnhealthy, unhealthyAllowance);
    b[kChildren] = static_cast<std::uint8_t>(children);
    writeAmount(b + kRemoteArea, remoteAreaAllowance);
    writeAmount(b + kPosition, positionAllowance);
    writeAmount(b + kReductionDifference, reductionDifference);
}

std::array<std::uint8_t, EmployeeRecord::kSize> EmployeeRecord::encoded() const {
    std::array<std::uint8_t, kSize> bytes{};
    encode(bytes.data());
    return bytes;
}

std::string EmployeeRecord::gradeText() const {
    if (grade == 0) return {};
    if (grade == kGradeSt) return "ΣΤ"_cp;
    return std::string(1, static_cast<char>(grade));
}

}  // namespace misthos
