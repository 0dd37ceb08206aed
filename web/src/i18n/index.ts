export type { TranslationKey } from "./en.ts";
export { currentLocale, localeOf, translate, translations, type Locale } from "./translate.ts";
export { onboardingDismissedKey } from "./onboardingDismissal.ts";
export type { OnboardingAgent, OnboardingStep, OnboardingStepId } from "./onboardingSteps.ts";
export { useOnboarding, type OnboardingState } from "./useOnboarding.ts";
