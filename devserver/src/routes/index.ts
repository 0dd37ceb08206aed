import { Router } from "../http/router.js";
import { addAgentSetupRoutes } from "./agentSetup.js";
import { addAuthRoutes } from "./auth.js";
import { addAutomationRoutes } from "./automation.js";
import { addBotRoutes } from "./bots.js";
import type { ApiRoute, ApiRouter } from "./context.js";
import { addConversationRoutes } from "./conversations.js";
import { addBoardRoutes } from "./board.js";
import { addConversationSettingsRoutes } from "./conversationSettings.js";
import { addFileRoutes } from "./files.js";
import { addGoalRoutes } from "./goals.js";
import { addImageProxyRoutes } from "./imageProxy.js";
import { addInboxRoutes } from "./inbox.js";
import { addMessageRoutes } from "./messages.js";
import { addNavigationRoutes } from "./navigation.js";
import { addNotificationRoutes } from "./notifications.js";
import { addPeopleRoutes } from "./people.js";
import { addSignupRoutes } from "./signup.js";
import { addTelemetryRoutes } from "./telemetry.js";
import { addUploadRoutes } from "./uploads.js";
import { addWorkRoutes } from "./work.js";
import { addWorkspaceRoutes } from "./workspaces.js";

// Every REST route, by its path below "/api".
export function buildApiRouter(): ApiRouter {
  const router = new Router<ApiRoute>();
  addAuthRoutes(router);
  addPeopleRoutes(router);
  addConversationRoutes(router);
  addConversationSettingsRoutes(router);
  addMessageRoutes(router);
  addFileRoutes(router);
  addUploadRoutes(router);
  addImageProxyRoutes(router);
  addWorkRoutes(router);
  addBoardRoutes(router);
  addGoalRoutes(router);
  addInboxRoutes(router);
  addNotificationRoutes(router);
  addNavigationRoutes(router);
  addWorkspaceRoutes(router);
  addTelemetryRoutes(router);
  addSignupRoutes(router);
  addAgentSetupRoutes(router);
  addBotRoutes(router);
  addAutomationRoutes(router);
  return router;
}
