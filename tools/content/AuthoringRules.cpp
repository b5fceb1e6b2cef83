/*
 * Runs the authoring checks over one reading of the content and gathers their problems in a single
 * list. ReadRuleContent comes first, since every check works on its result and its own problems
 * head the list; the checks then append in call order.
 */
#include "tools/content/AuthoringRules.h"

#include "tools/content/AuthoringContent.h"
#include "tools/content/ContentValidator.h"
#include "tools/content/CrossModeRule.h"
#include "tools/content/DifficultyCurve.h"
#include "tools/content/LadderRules.h"
#include "tools/content/ModeRules.h"
#include "tools/content/PictureContrast.h"
#include "tools/content/RewardRules.h"
#include "tools/content/TipTitleRule.h"

namespace reel {

std::vector<Problem> CheckAuthoringRules(const ContentFiles& files, const ValidateOptions& options) {
    std::vector<Problem> problems;
    const rules::RuleContent content = rules::ReadRuleContent(files, problems);
    rules::CheckDifficulty(content, problems);
    rules::CheckTipTitleWords(content, problems);
    rules::CheckPictureContrast(content, options.emojiInk, problems);
    rules::CheckModesShareNoFilm(content, problems);
    // A folder whose rules file is absent or is no JSON object stops here, with only the general
    // checks applied.
    if (content.houseStyle) {
        rules::CheckLadderStyle(content, problems);
        rules::CheckChallengeStyle(content, problems);
        rules::CheckInfiniteStyle(content, problems);
        rules::CheckNameStyle(content, problems);
        rules::CheckRewardStyle(content, problems);
    }
    return problems;
}

}  // namespace reel
