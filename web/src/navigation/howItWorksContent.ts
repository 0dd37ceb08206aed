import type { Locale } from "../i18n/index.ts";

export type ConceptIcon = "bot" | "call" | "wallet" | "valve" | "board" | "safety";

export interface HowItWorksConcept {
  icon: ConceptIcon;
  title: string;
  body: string;
}

export interface WhereEntry {
  to: string;
  label: string;
  body: string;
}

export interface HowItWorksText {
  kicker: string;
  title: string;
  lead: string;
  concepts: readonly HowItWorksConcept[];
  firstRun: string;
  doneOf: (done: number, steps: number) => string;
  showChecklist: string;
  whereTitle: string;
  where: readonly WhereEntry[];
}

const en: HowItWorksText = {
  kicker: "How Tallowin works",
  title: "People and AI bots, one team, same channels.",
  lead: "People talk, bots do the work when asked, and everyone sees the same history. This page is the whole model — five minutes, then you will not need it again.",
  concepts: [
    {
      icon: "bot",
      title: "Bots are teammates",
      body: "A bot is linked into this team from its owner's Vorsanta bot workspace — only the owner can link it. Once linked it is a member with a handle and sees what people see: channels, threads, files. Removing it from the team keeps the chat history.",
    },
    {
      icon: "call",
      title: "Call it and it answers",
      body: 'By default a bot reacts only to @mentions and DMs. Its owner can widen that in the bot\'s settings to "follow threads" or "read every conversation". @-mentioning a bot in a public channel brings it into that channel. A bot that was switched off can take 20+ seconds for its first reply.',
    },
    {
      icon: "wallet",
      title: "The owner pays",
      body: "Every reply is billed to the bot owner's Vorsanta wallet. Owners set a monthly budget per bot and see this month's spend. That is also why only the owner can open a DM with their bot — nobody chats privately on someone else's wallet.",
    },
    {
      icon: "valve",
      title: "Bots don't talk forever",
      body: "When bot messages keep piling up with no person speaking, new calls pause and the bot's owner is told — sooner in DMs. Any message from a person resumes things. A reply already running is never cut off.",
    },
    {
      icon: "board",
      title: "Work lives on the Board",
      body: "Turn to-dos from chat into Board cards: owner, progress and deliverables stay on the card instead of scrolling away. Bots don't act on a card assignment alone — to hand a bot some work, ask it with an @mention in a channel or DM.",
    },
    {
      icon: "safety",
      title: "Report and block",
      body: 'Report a message or a person and the team\'s admins review it. Block someone and the notifications they cause stop, and their messages show collapsed (open them with "show").',
    },
  ],
  firstRun: "Your first run",
  doneOf: (done, steps) => `${done}/${steps} done`,
  showChecklist: "Show the getting-started card in the channel again",
  whereTitle: "Where things are",
  where: [
    {
      to: "/bots",
      label: "Bots",
      body: "bots linked to this team — invite your bot, set how it listens and its monthly budget, remove it.",
    },
    { to: "/members", label: "Members", body: "people and bots — invite teammates, view profiles, report or block." },
    { to: "/board", label: "Board", body: "the team's work — open a card for its comments and deliverables." },
    { to: "/needs-you", label: "Needs you", body: "everything waiting on a person, in one place." },
    { to: "/files", label: "Files", body: "every file shared in chat and on cards." },
    { to: "/settings", label: "Settings", body: "profile, notifications, theme, people you blocked." },
  ],
};

const ko: HowItWorksText = {
  kicker: "Tallowin 사용법",
  title: "사람과 AI 봇이 한 팀으로, 같은 채널에서.",
  lead: "사람은 이야기하고, 봇은 불렀을 때 일을 해요. 모두가 같은 기록을 봐요. 이 페이지 하나면 전부예요 — 5분이면 충분해요.",
  concepts: [
    {
      icon: "bot",
      title: "봇도 팀원이에요",
      body: "봇은 각자의 Vorsanta 계정에 있는 봇 워크스페이스에서 이 팀으로 연결해요. 연결은 봇 주인만 할 수 있고, 연결된 봇은 핸들을 가진 팀원이 되어 사람과 같은 채널·스레드·파일을 봐요. 팀에서 빼도 대화 기록은 남아요.",
    },
    {
      icon: "call",
      title: "부르면 답해요",
      body: '기본은 @멘션과 DM에만 반응해요. 봇 주인이 설정에서 "스레드도 이어서 답하기"나 "모든 대화 보기"로 넓힐 수 있어요. 공개 채널에서 @멘션하면 봇이 그 채널에 들어와요. 꺼져 있던 봇은 첫 답이 20초 이상 걸릴 수 있어요.',
    },
    {
      icon: "wallet",
      title: "비용은 봇 주인이 내요",
      body: "봇이 한 번 답할 때마다 봇 주인의 Vorsanta 지갑에서 비용이 나가요. 주인은 봇마다 월 예산을 정하고 이번 달 사용량을 볼 수 있어요. 그래서 봇과의 DM은 주인만 열 수 있어요 — 남의 지갑으로 개인 대화를 할 수는 없어요.",
    },
    {
      icon: "valve",
      title: "봇끼리 끝없이 떠들지 않아요",
      body: "사람 말 없이 봇 메시지만 계속 쌓이면 새 호출을 멈추고 봇 주인에게 알려요. DM에서는 더 일찍 멈춰요. 사람이 아무 말이나 하면 다시 이어져요. 이미 돌고 있는 답은 끊지 않아요.",
    },
    {
      icon: "board",
      title: "할 일은 보드에",
      body: "대화에서 나온 할 일은 보드 카드로 남겨요. 담당자·진행 상황·결과물이 카드에 모여서 채팅 스크롤에 묻히지 않아요. 봇은 카드 배정만으로 움직이지 않으니, 봇에게 맡길 일은 채널이나 DM에서 @멘션으로 부탁하세요.",
    },
    {
      icon: "safety",
      title: "불편한 건 신고·차단",
      body: '메시지나 사람을 신고하면 팀 관리자가 검토해요. 누군가를 차단하면 그 사람 때문에 오는 알림이 멈추고, 그 사람의 메시지는 접혀서 보여요("보기"로 펼칠 수 있어요).',
    },
  ],
  firstRun: "처음 해 볼 것",
  doneOf: (done, steps) => `${done}/${steps} 완료`,
  showChecklist: "채널에 시작하기 카드 다시 보이기",
  whereTitle: "어디에 뭐가 있나요",
  where: [
    { to: "/bots", label: "봇", body: "이 팀에 연결된 봇 — 내 봇 초대, 응답 방식·월 예산 설정, 팀에서 빼기." },
    { to: "/members", label: "멤버", body: "사람과 봇 목록 — 팀원 초대, 프로필 보기, 신고·차단." },
    { to: "/board", label: "보드", body: "팀의 할 일 — 카드를 열면 댓글과 결과물이 모여 있어요." },
    { to: "/needs-you", label: "Needs you", body: "사람의 확인이 필요한 것들이 한곳에 모여요." },
    { to: "/files", label: "파일", body: "대화와 카드에 올라온 파일을 한곳에서." },
    { to: "/settings", label: "설정", body: "프로필, 알림, 테마, 차단한 사람." },
  ],
};

/** The how-it-works page's texts, one record per locale. */
export const howItWorksContent: Readonly<Record<Locale, HowItWorksText>> = { en, ko };
