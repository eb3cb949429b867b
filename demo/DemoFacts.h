#pragma once

// Fixed facts of the demo company that tests, golden files and the manual
// rely on.  They hold for every seed and scale; the seed only varies amounts,
// dates within a month and the generated names.
namespace kestrova::demo::facts {

// Version of the generator: part of the demo file name, so that a changed
// generator never reuses a database made by an older one.
inline constexpr int generatorVersion = 1;

inline constexpr const char *companyCode = "01";
// The leaf department with the most documents (residential project, 住宅 system).
inline constexpr const char *busiestDepartment = "010501";      // 锦绣花园项目部
inline constexpr const char *commercialDepartment = "010505";   // 金融中心写字楼项目部 (商业 system)
inline constexpr const char *engineeringDepartment = "0104";    // 工程技术部: pays the allocated contracts
inline constexpr const char *crlfNameDepartment = "010503";     // name holds a CR LF pair
inline constexpr const char *endedDepartment = "010508";        // 终止日期 in the middle of last year
inline constexpr const char *movedDepartment = "010608";        // old hierarchy row ended, now under 0107
inline constexpr const char *unlinkedDepartment = "0109";       // its only hierarchy row ended
inline constexpr const char *noPlanThisYearDepartment = "010705";
inline constexpr const char *planUnderReviewDepartment = "010706"; // this year's plan has 审核通过 = 0

// Log-ins (工号 / password).
inline constexpr const char *financeManager = "1001";      // 王建华, special audit 'Orvanta': every department
inline constexpr const char *financeManagerPassword = "wjh1001";
inline constexpr const char *generalManager = "1000";      // 周国平, special audit 'Orvanta' too
inline constexpr const char *generalManagerPassword = "zgp1000";
inline constexpr const char *projectManager = "1002";      // 李志强, own department 010501 only
inline constexpr const char *projectManagerPassword = "lzq1002";
inline constexpr const char *threePostEmployee = "1003";   // 张丽: one main post, two part-time posts
inline constexpr const char *threePostEmployeePassword = "zl1003";
inline constexpr const char *postLeftEmployee = "1004";    // 刘洋: his only post has a 离岗日期
inline constexpr const char *postLeftEmployeePassword = "ly1004";
inline constexpr const char *leftCompanyEmployee = "1005"; // 陈静: 离职日期 set, post still on record
inline constexpr const char *leftCompanyEmployeePassword = "cj1005";
inline constexpr const char *otherAuditEmployee = "1006";  // 赵敏: special audit of another 类型 only
inline constexpr const char *otherAuditEmployeePassword = "zm1006";
inline constexpr const char *genericPassword = "123456";   // every other employee

} // namespace kestrova::demo::facts
