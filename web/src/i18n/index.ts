export type { TranslationKey } from "./en";
export { currentLocale, localeOf, translate, translations, type Locale } from "./translate";
export { onboardingDismissedKey } from "./onboardingDismissal";
export type { OnboardingAgent, OnboardingStep, OnboardingStepId } from "./onboardingSteps";
export { useOnboarding, type OnboardingState } from "./useOnboarding";
