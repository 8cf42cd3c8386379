-- The names each class table binds, functions and variables, in byte order (overloads count once).
return {
  CCAccelAmplitude = {
    functions = [[
      actionWithAction delete getRate initWithAction reverse setRate startWithTarget update
    ]],
  },
  CCAccelDeccelAmplitude = {
    functions = [[
      actionWithAction delete getRate initWithAction reverse setRate startWithTarget update
    ]],
  },
  CCAcceleration = {
    variables = [[timestamp x y z]],
  },
  CCAccelerometerDelegate = {
    functions = [[AccelerometerDestroy AccelerometerKeep didAccelerate]],
  },
  CCAction = {
    functions = [[
      .call action copyWithZone description getOriginalTarget getTag getTarget isDone new new_local
      setOriginalTarget setTag setTarget startWithTarget step stop update
    ]],
  },
  CCActionCamera = {
    functions = [[.call new new_local reverse startWithTarget]],
  },
  CCActionEase = {
    functions = [[
      actionWithAction copyWithZone initWithAction reverse startWithTarget stop update
    ]],
  },
  CCActionInstant = {
    functions = [[.call copyWithZone isDone new new_local reverse step update]],
  },
  CCActionInterval = {
    functions = [[
      actionWithDuration copyWithZone getAmplitudeRate getElapsed initWithDuration isDone reverse
      setAmplitudeRate startWithTarget step
    ]],
  },
  CCActionManager = {
    functions = [[
      .call addAction getActionByTag init new new_local numberOfRunningActionsInTarget
      pauseAllActionsForTarget pauseTarget purgeSharedManager removeAction removeActionByTag
      removeAllActions removeAllActionsFromTarget resumeAllActionsForTarget resumeTarget
      selectorProtocolRelease selectorProtocolRetain sharedManager
    ]],
    variables = [[__SelectorProtocol__]],
  },
  CCAnimate = {
    functions = [[
      actionWithAnimation actionWithDuration copyWithZone getAnimation initWithAnimation initWithDuration
      reverse setAnimation startWithTarget stop update
    ]],
  },
  CCAnimation = {
    functions = [[
      addFrame addFrameWithFileName addFrameWithTexture animation animationWithFrames animationWithName
      getDelay getFrames getName init initWithFrames initWithName setDelay setFrames setName
    ]],
  },
  CCAnimationCache = {
    functions = [[
      .call addAnimation animationByName init new new_local purgeSharedAnimationCache
      removeAnimationByName sharedAnimationCache
    ]],
  },
  CCArray = {
    functions = [[
      addObject addObjectsFromArray array arrayWithArray arrayWithCapacity capacity containsObject count
      fastRemoveObject fastRemoveObjectAtIndex indexOfObject init initWithArray initWithCapacity
      insertObject lastObject objectAtIndex randomObject removeAllObjects removeLastObject removeObject
      removeObjectAtIndex removeObjectsInArray
    ]],
    variables = [[data]],
  },
  CCAtlasNode = {
    functions = [[
      .call atlasWithTileFile convertToRGBAProtocol draw getTexture initWithTileFile new new_local
      setTexture updateAtlasValues
    ]],
    variables = [[__CCRGBAProtocol__ __CCTextureProtocol__]],
  },
  CCAutoreleasePool = {
    functions = [[.call addObject clear new new_local removeObject]],
  },
  CCBMFontConfiguration = {
    functions = [[
      .call configurationWithFNTFile description initWithFNTfile new new_local
    ]],
  },
  CCBezierBy = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration reverse startWithTarget update
    ]],
  },
  CCBezierTo = {
    functions = [[actionWithDuration copyWithZone startWithTarget]],
  },
  CCBitmapFontAtlas = {
  },
  CCBlendProtocol = {
    functions = [[getBlendFunc setBlendFunc]],
  },
  CCBlink = {
    functions = [[actionWithDuration copyWithZone initWithDuration reverse update]],
  },
  CCCallFunc = {
    functions = [[
      .call actionWithScriptFuncName actionWithTarget copyWithZone execute initWithScriptFuncName
      initWithTarget new new_local startWithTarget
    ]],
  },
  CCCallFuncN = {
    functions = [[
      .call actionWithScriptFuncName actionWithTarget copyWithZone execute initWithTarget new new_local
    ]],
  },
  CCCallFuncND = {
    functions = [[
      actionWithScriptFuncName actionWithTarget copyWithZone execute initWithTarget
    ]],
  },
  CCCallFuncO = {
    functions = [[
      .call actionWithScriptFuncName actionWithTarget copyWithZone execute initWithTarget new new_local
    ]],
  },
  CCCamera = {
    functions = [[
      .call description getCenterXYZ getDirty getEyeXYZ getUpXYZ getZEye init locate new new_local restore
      setCenterXYZ setDirty setEyeXYZ setUpXYZ
    ]],
  },
  CCColorLayer = {
  },
  CCCopying = {
    functions = [[copyWithZone]],
  },
  CCDeccelAmplitude = {
    functions = [[
      actionWithAction delete getRate initWithAction reverse setRate startWithTarget update
    ]],
  },
  CCDelayTime = {
    functions = [[actionWithDuration copyWithZone reverse update]],
  },
  CCDirector = {
    functions = [[
      ExcuteBackHandler RegisterBackHandler RegisterPauseHandler RegisterResumeHandler applyOrientation
      convertToGL convertToUI detach drawScene enableRetinaDisplay end endToLua getAnimationInterval
      getContentScaleFactor getDeviceOrientation getDisplaySizeInPixels getNextScene getOpenGLView
      getPiexFormat getProjection getRunningScene getWinSize getWinSizeInPixels getZEye init isDisplayFPS
      isNextDeltaTimeZero isPaused isRetinaDisplay isSendCleanupToScene mainLoop pause popScene
      purgeCachedData pushScene replaceScene reshapeProjection resume runWithScene setAlphaBlending
      setAnimationInterval setContentScaleFactor setDepthBufferFormat setDepthTest setDeviceOrientation
      setDirectorType setDisplayFPS setGLDefaultValues setNextDeltaTimeZero setOpenGLView setPixelFormat
      setProjection sharedDirector showProfilers
    ]],
  },
  CCEGLView = {
  },
  CCEaseBackIn = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEaseBackInOut = {
    functions = [[actionWithAction copyWithZone update]],
  },
  CCEaseBackOut = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEaseBounce = {
    functions = [[actionWithAction bounceTime copyWithZone]],
  },
  CCEaseBounceIn = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEaseBounceInOut = {
    functions = [[actionWithAction copyWithZone update]],
  },
  CCEaseBounceOut = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEaseElastic = {
    functions = [[
      actionWithAction copyWithZone getPeriod initWithAction reverse setPeriod
    ]],
  },
  CCEaseElasticIn = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEaseElasticInOut = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEaseElasticOut = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEaseExponentialIn = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEaseExponentialInOut = {
    functions = [[actionWithAction copyWithZone update]],
  },
  CCEaseExponentialOut = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEaseIn = {
    functions = [[actionWithAction copyWithZone update]],
  },
  CCEaseInOut = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEaseOut = {
    functions = [[actionWithAction copyWithZone update]],
  },
  CCEaseRateAction = {
    functions = [[
      actionWithAction copyWithZone delete getRate initWithAction reverse setRate
    ]],
  },
  CCEaseSineIn = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEaseSineInOut = {
    functions = [[actionWithAction copyWithZone update]],
  },
  CCEaseSineOut = {
    functions = [[actionWithAction copyWithZone reverse update]],
  },
  CCEvent = {
  },
  CCFadeIn = {
    functions = [[actionWithDuration copyWithZone reverse update]],
  },
  CCFadeOut = {
    functions = [[actionWithDuration copyWithZone reverse update]],
  },
  CCFadeOutBLTiles = {
    functions = [[actionWithSize testFunc]],
  },
  CCFadeOutDownTiles = {
    functions = [[actionWithSize testFunc]],
  },
  CCFadeOutTRTiles = {
    functions = [[actionWithSize testFunc transformTile turnOffTile turnOnTile update]],
  },
  CCFadeOutUpTiles = {
    functions = [[actionWithSize testFunc transformTile]],
  },
  CCFadeTo = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration startWithTarget update
    ]],
  },
  CCFiniteTimeAction = {
    functions = [[.call delete getDuration new new_local reverse setDuration]],
  },
  CCFlipX = {
    functions = [[
      .call actionWithFlipX copyWithZone initWithFlipX new new_local reverse startWithTarget
    ]],
  },
  CCFlipX3D = {
    functions = [[actionWithDuration copyWithZone initWithDuration initWithSize update]],
  },
  CCFlipY = {
    functions = [[
      .call actionWithFlipY copyWithZone initWithFlipY new new_local reverse startWithTarget
    ]],
  },
  CCFlipY3D = {
    functions = [[actionWithDuration copyWithZone update]],
  },
  CCFollow = {
    functions = [[
      .call actionWithTarget copyWithZone initWithTarget isBoundarySet isDone new new_local setBoudarySet
      step stop
    ]],
  },
  CCGridAction = {
    functions = [[
      actionWithSize copyWithZone getGrid initWithSize reverse startWithTarget
    ]],
  },
  CCGridBase = {
  },
  CCHide = {
    functions = [[.call action new new_local reverse startWithTarget]],
  },
  CCIMEDelegate = {
    functions = [[attachWithIME detachWithIME]],
  },
  CCIMEDispatcher = {
    functions = [[
      dispatchDeleteBackward dispatchInsertText dispatchKeyboardDidHide dispatchKeyboardDidShow
      dispatchKeyboardWillHide dispatchKeyboardWillShow sharedDispatcher
    ]],
  },
  CCIMEKeyboardNotificationInfo = {
    variables = [[begin duration end]],
  },
  CCImage = {
    functions = [[
      .call delete getBitsPerComponent getData getDataLen getHeight getIsScaleEnabled getWidth hasAlpha
      initWithImageData initWithImageFile initWithString isPremultipliedAlpha new new_local release
      saveToFile setIsScaleEnabled
    ]],
  },
  CCJumpBy = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration reverse startWithTarget update
    ]],
  },
  CCJumpTiles3D = {
    functions = [[
      actionWithJumps copyWithZone getAmplitude getAmplitudeRate initWithJumps setAmplitude
      setAmplitudeRate update
    ]],
  },
  CCJumpTo = {
    functions = [[actionWithDuration copyWithZone startWithTarget]],
  },
  CCKeypadDelegate = {
    functions = [[
      KeypadDestroy KeypadKeep excuteScriptTouchHandler isKeypadScriptHandlerExist keyBackClicked
      keyMenuClicked registerScriptKeypadHandler
    ]],
  },
  CCKeypadDispatcher = {
    functions = [[
      .call addDelegate dispatchKeypadMSG forceAddDelegate forceRemoveDelegate new new_local
      purgeSharedDispatcher removeDelegate sharedDispatcher
    ]],
  },
  CCKeypadHandler = {
    functions = [[getDelegate initWithDelegate setDelegate]],
  },
  CCLabelAtlas = {
    functions = [[
      .call atlasWithTileFile convertToLabelProtocol convertToRGBAProtocol draw getString getTexture
      initWithString initWithTileFile labelAtlasWithString labelWithString new new_local setString
      setTexture updateAtlasValues
    ]],
    variables = [[__CCLabelProtocol__]],
  },
  CCLabelBMFont = {
    functions = [[
      .call bitmapFontAtlasWithString convertToLabelProtocol convertToRGBAProtocol createFontChars draw
      getString initWithString labelWithString new new_local purgeCachedData setAnchorPoint setCString
      setString
    ]],
    variables = [[__CCLabelProtocol__ __CCRGBAProtocol__]],
  },
  CCLabelProtocol = {
    functions = [[getString setString]],
  },
  CCLabelTTF = {
    functions = [[
      .call GetStrokeColor SetStrokeColor convertToLabelProtocol delete description getString
      initWithString labelWithString new new_local setString
    ]],
    variables = [[__CCLabelProtocol__]],
  },
  CCLayer = {
    functions = [[
      .call AccelerometerDestroy AccelerometerKeep KeypadDestroy KeypadKeep ccTouchBegan ccTouchesBegan
      ccTouchesCancelled ccTouchesEnded ccTouchesMoved destroy didAccelerate getIsAccelerometerEnabled
      getIsKeypadEnabled getIsTouchEnabled init keep new new_local node onEnter onEnterTransitionDidFinish
      onExit registerScriptTouchHandler registerWithTouchDispatcher setIsAccelerometerEnabled
      setIsKeypadEnabled setIsTouchEnabled unregisterScriptTouchHandler
    ]],
    variables = [[__CCAccelerometerDelegate__ __CCKeypadDelegate__ __CCTouchDelegate__]],
  },
  CCLayerColor = {
    functions = [[
      .call changeHeight changeWidth changeWidthAndHeight convertToRGBAProtocol draw getBlendFunc getColor
      getOpacity initWithColor initWithColorWidthHeight layerWithColor layerWithColorWidthHeight new
      new_local setBlendFunc setColor setContentSize setOpacity
    ]],
    variables = [[__CCBlendProtocol__ __CCRGBAProtocol__]],
  },
  CCLayerGradient = {
    functions = [[
      getEndColor getEndOpacity getStartColor getStartOpacity getVector initWithColor layerWithColor
      setEndColor setEndOpacity setStartColor setStartOpacity setVector
    ]],
  },
  CCLens3D = {
    functions = [[
      actionWithPosition copyWithZone getLensEffect getPosition initWithPosition setLensEffect setPosition
      update
    ]],
  },
  CCLiquid = {
    functions = [[
      actionWithWaves copyWithZone getAmplitude getAmplitudeRate initWithWaves setAmplitude
      setAmplitudeRate update
    ]],
  },
  CCMenu = {
    functions = [[
      .call AccelerometerDestroy AccelerometerKeep KeypadDestroy KeypadKeep addChild
      alignItemsHorizontally alignItemsHorizontallyWithPadding alignItemsInColumns alignItemsInRows
      alignItemsVertically alignItemsVerticallyWithPadding ccTouchBegan ccTouchCancelled ccTouchEnded
      ccTouchMoved convertToRGBAProtocol delete destroy didAccelerate getColor getIsAccelerometerEnabled
      getIsKeypadEnabled getIsTouchEnabled getOpacity init initWithItems keep menuWithItem new new_local
      node onEnter onEnterTransitionDidFinish onExit registerWithTouchDispatcher setColor
      setIsAccelerometerEnabled setIsKeypadEnabled setIsTouchEnabled setOpacity
    ]],
    variables = [[__CCRGBAProtocol__]],
  },
  CCMenuItem = {
    functions = [[
      .call activate initWithTarget itemWithTarget new new_local rect registerScriptHandler
      registerScriptHandlerForTouchBegin selected unregisterScriptHandler unselected
    ]],
  },
  CCMenuItemAtlasFont = {
    functions = [[.call initFromString itemFromString new new_local]],
  },
  CCMenuItemFont = {
    functions = [[
      .call fontName fontSize initFromString itemFromString new new_local setFontName setFontSize
    ]],
  },
  CCMenuItemImage = {
    functions = [[
      .call getColor getOpacity initFromNormalImage itemFromNormalImage new new_local setColor setOpacity
    ]],
  },
  CCMenuItemLabel = {
    functions = [[
      .call activate convertToRGBAProtocol getColor getOpacity initWithLabel itemWithLabel new new_local
      selected setColor setIsEnabled setOpacity setString unselected
    ]],
    variables = [[__CCRGBAProtocol__]],
  },
  CCMenuItemSprite = {
    functions = [[
      .call convertToRGBAProtocol getColor getOpacity initFromNormalSprite itemFromNormalSprite new
      new_local selected setColor setIsEnabled setOpacity unselected
    ]],
    variables = [[__CCRGBAProtocol__]],
  },
  CCMenuItemToggle = {
    functions = [[
      .call activate addSubItem convertToRGBAProtocol getColor getOpacity getSelectedIndex initWithToggle
      itemWithToggle new new_local selected selectedItem setColor setIsEnabled setOpacity setSelectedIndex
      unselected
    ]],
    variables = [[__CCRGBAProtocol__]],
  },
  CCMotionStreak = {
    functions = [[
      .call getBlendFunc getRibbon getTexture initWithFade new new_local setBlendFunc setTexture
      streakWithFade updateMotion
    ]],
    variables = [[__CCTextureProtocol__]],
  },
  CCMoveBy = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration reverse startWithTarget
    ]],
  },
  CCMoveTo = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration startWithTarget update
    ]],
  },
  CCMultiplexLayer = {
    functions = [[
      .call addLayer initWithLayer initWithLayers layerWithLayer new new_local switchTo
      switchToAndReleaseMe
    ]],
  },
  CCMutableArray_CCFiniteTimeAction__ = {
    functions = [[
      .call addObject addObjectsFromArray arrayWithArray begin containsObject copy count delete endToLua
      getIndexOfObject getLastObject getObjectAtIndex insertObjectAtIndex new new_local rbegin
      removeAllObjects removeLastObject removeObject removeObjectAtIndex removeObjectsInArray rend
      replaceObjectAtIndex
    ]],
  },
  CCMutableArray_CCObject__ = {
    functions = [[
      .call addObject addObjectsFromArray arrayWithArray begin containsObject copy count delete endToLua
      getIndexOfObject getLastObject getObjectAtIndex insertObjectAtIndex new new_local rbegin
      removeAllObjects removeLastObject removeObject removeObjectAtIndex removeObjectsInArray rend
      replaceObjectAtIndex
    ]],
  },
  CCMutableArray_CCSpriteFrame__ = {
    functions = [[
      .call addObject addObjectsFromArray arrayWithArray begin containsObject copy count delete endToLua
      getIndexOfObject getLastObject getObjectAtIndex insertObjectAtIndex new new_local rbegin
      removeAllObjects removeLastObject removeObject removeObjectAtIndex removeObjectsInArray rend
      replaceObjectAtIndex
    ]],
  },
  CCMutableArray_CCStringToStringDictionary__ = {
    functions = [[
      .call addObject addObjectsFromArray arrayWithArray begin containsObject copy count delete endToLua
      getIndexOfObject getLastObject getObjectAtIndex insertObjectAtIndex new new_local rbegin
      removeAllObjects removeLastObject removeObject removeObjectAtIndex removeObjectsInArray rend
      replaceObjectAtIndex
    ]],
  },
  CCMutableArray_CCTMXLayerInfo__ = {
    functions = [[
      .call addObject addObjectsFromArray arrayWithArray begin containsObject copy count delete endToLua
      getIndexOfObject getLastObject getObjectAtIndex insertObjectAtIndex new new_local rbegin
      removeAllObjects removeLastObject removeObject removeObjectAtIndex removeObjectsInArray rend
      replaceObjectAtIndex
    ]],
  },
  CCMutableArray_CCTMXObjectGroup__ = {
    functions = [[
      .call addObject addObjectsFromArray arrayWithArray begin containsObject copy count delete endToLua
      getIndexOfObject getLastObject getObjectAtIndex insertObjectAtIndex new new_local rbegin
      removeAllObjects removeLastObject removeObject removeObjectAtIndex removeObjectsInArray rend
      replaceObjectAtIndex
    ]],
  },
  CCMutableArray_CCTMXTilesetInfo__ = {
    functions = [[
      .call addObject addObjectsFromArray arrayWithArray begin containsObject copy count delete endToLua
      getIndexOfObject getLastObject getObjectAtIndex insertObjectAtIndex new new_local rbegin
      removeAllObjects removeLastObject removeObject removeObjectAtIndex removeObjectsInArray rend
      replaceObjectAtIndex
    ]],
  },
  CCMutableDictionary_std__string_CCObject__ = {
    functions = [[
      .call allKeys allKeysForObject begin count delete dictionaryWithDictionary endToLua new new_local
      next objectForKey removeAllObjects removeObjectForKey setObject
    ]],
  },
  CCMutableDictionary_std__string_CCString__ = {
    functions = [[
      .call allKeys allKeysForObject begin count delete dictionaryWithDictionary endToLua new new_local
      next objectForKey removeAllObjects removeObjectForKey setObject
    ]],
  },
  CCNode = {
    functions = [[
      .call addChild boundingBox cleanup convertToLabelProtocol convertToNodeSpace convertToNodeSpaceAR
      convertToRGBAProtocol convertToWorldSpace convertToWorldSpaceAR convertTouchToNodeSpace
      convertTouchToNodeSpaceAR delete description draw getActionByTag getAnchorPoint
      getAnchorPointInPixels getCamera getChildByTag getChildren getContentSize getContentSizeInPixels
      getGrid getIsRelativeAnchorPoint getIsRunning getIsVisible getParent getPosition getRotation
      getScale getScaleX getScaleY getSkewX getSkewY getTag getUserData getVertexZ getZOrder new new_local
      node nodeToParentTransform nodeToWorldTransform numberOfRunningActions onEnter
      onEnterTransitionDidFinish onExit parentToNodeTransform pauseSchedulerAndActions
      registerScriptHandler removeAllChildrenWithCleanup removeChild removeChildByTag
      removeFromParentAndCleanup reorderChild resumeSchedulerAndActions runAction scheduleUpdate
      scheduleUpdateWithPriority selectorProtocolRelease selectorProtocolRetain setAnchorPoint
      setContentSize setContentSizeInPixels setGrid setIsRelativeAnchorPoint setIsVisible setParent
      setPosition setRotation setScale setScaleX setScaleY setSkewX setSkewY setTag setUserData setVertexZ
      stopAction stopActionByTag stopAllActions transform transformAncestors unregisterScriptHandler
      unscheduleAllSelectors unscheduleUpdate visit worldToNodeTransform
    ]],
    variables = [[__SelectorProtocol__]],
  },
  CCObject = {
    functions = [[
      .call autorelease copy delete isEqual isSingleRefrence new new_local release retain retainCount
    ]],
  },
  CCOrbitCamera = {
    functions = [[
      .call actionWithDuration copyWithZone initWithDuration new new_local sphericalRadius startWithTarget
      update
    ]],
  },
  CCPageTurn3D = {
    functions = [[actionWithSize update]],
  },
  CCParallaxNode = {
    functions = [[
      .call addChild delete getParallaxArray new new_local node removeAllChildrenWithCleanup removeChild
      setParallaxArray visit
    ]],
  },
  CCPlace = {
    functions = [[
      .call actionWithPosition copyWithZone initWithPosition new new_local startWithTarget
    ]],
  },
  CCPoint = {
    functions = [[.call CCPointEqualToPoint new new_local]],
    variables = [[x y]],
  },
  CCPoolManager = {
    functions = [[
      .call addObject finalize getInstance new new_local pop push removeObject
    ]],
  },
  CCProgressFromTo = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration reverse startWithTarget update
    ]],
  },
  CCProgressTimer = {
    functions = [[
      delete draw getPercentage getSprite getType initWithFile initWithTexture progressWithFile
      progressWithTexture setPercentage setSprite setType
    ]],
  },
  CCProgressTo = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration startWithTarget update
    ]],
  },
  CCProjectionProtocol = {
    functions = [[updateProjection]],
  },
  CCRGBAProtocol = {
    functions = [[
      getColor getIsOpacityModifyRGB getOpacity setColor setIsOpacityModifyRGB setOpacity
    ]],
  },
  CCRect = {
    functions = [[
      .call CCRectContainsPoint CCRectEqualToRect CCRectGetMaxX CCRectGetMaxY CCRectGetMidX CCRectGetMidY
      CCRectGetMinX CCRectGetMinY CCRectIntersectsRect new new_local
    ]],
    variables = [[origin size]],
  },
  CCRenderTexture = {
    functions = [[
      .call begin beginWithClear clear delete endToLua getSprite getUIImageAsDataFromBuffer
      initWithWidthAndHeight new new_local renderTextureWithWidthAndHeight saveBuffer setSprite
    ]],
  },
  CCRepeat = {
    functions = [[
      actionWithAction copyWithZone initWithAction isDone reverse startWithTarget stop update
    ]],
  },
  CCRepeatForever = {
    functions = [[
      .call actionWithAction copyWithZone initWithAction isDone new new_local reverse startWithTarget step
    ]],
  },
  CCReuseGrid = {
    functions = [[actionWithTimes initWithTimes startWithTarget]],
  },
  CCReverseTime = {
    functions = [[
      actionWithAction copyWithZone initWithAction reverse startWithTarget stop update
    ]],
  },
  CCRibbon = {
    functions = [[
      .call addPointAt delete draw getBlendFunc getColor getTexture getTextureLength initWithWidth new
      new_local ribbonWithWidth setBlendFunc setColor setTexture setTextureLength sideOfLine update
    ]],
  },
  CCRibbonSegment = {
    functions = [[.call delete description draw init new new_local reset]],
  },
  CCRipple3D = {
    functions = [[
      actionWithPosition copyWithZone getAmplitude getAmplitudeRate getPosition initWithPosition
      setAmplitude setAmplitudeRate setPosition update
    ]],
  },
  CCRotateBy = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration reverse startWithTarget update
    ]],
  },
  CCRotateTo = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration startWithTarget update
    ]],
  },
  CCScaleBy = {
    functions = [[actionWithDuration copyWithZone reverse startWithTarget]],
  },
  CCScaleTo = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration startWithTarget update
    ]],
  },
  CCScene = {
    functions = [[
      .call delete getMultiTouchSupported getSceneType init new new_local node setMultiTouchSupported
    ]],
  },
  CCScheduler = {
    functions = [[
      delete getTimeScale pauseTarget purgeSharedScheduler resumeTarget scheduleScriptFunc
      scheduleSelector scheduleUpdateForTarget setTimeScale sharedScheduler tick unscheduleAllSelectors
      unscheduleAllSelectorsForTarget unscheduleScriptEntry unscheduleScriptFunc unscheduleSelector
      unscheduleUpdateForTarget
    ]],
  },
  CCSequence = {
    functions = [[
      actionOneTwo copyWithZone initOneTwo reverse startWithTarget stop update
    ]],
  },
  CCSet = {
    functions = [[
      .call addObject anyObject begin containsObject copy count delete end mutableCopy new new_local
      removeObject
    ]],
  },
  CCShaky3D = {
    functions = [[actionWithRange copyWithZone initWithRange update]],
  },
  CCShakyTiles3D = {
    functions = [[actionWithRange copyWithZone initWithRange update]],
  },
  CCShatteredTiles3D = {
    functions = [[actionWithRange copyWithZone initWithRange update]],
  },
  CCShow = {
    functions = [[.call action new new_local reverse startWithTarget]],
  },
  CCShuffleTiles = {
    functions = [[
      actionWithSeed copyWithZone getDelta initWithSeed placeTile shuffle startWithTarget update
    ]],
  },
  CCSize = {
    functions = [[.call CCSizeEqualToSize new new_local]],
    variables = [[height width]],
  },
  CCSpawn = {
    functions = [[
      actionOneTwo copyWithZone initOneTwo reverse startWithTarget stop update
    ]],
  },
  CCSpeed = {
    functions = [[
      .call actionWithAction copyWithZone delete getSpeed initWithAction isDone new new_local reverse
      setSpeed startWithTarget step stop
    ]],
  },
  CCSplitCols = {
    functions = [[actionWithCols copyWithZone initWithCols startWithTarget update]],
  },
  CCSplitRows = {
    functions = [[actionWithRows copyWithZone initWithRows startWithTarget update]],
  },
  CCSprite = {
    functions = [[
      .call addAnimation addChild animationByName convertToRGBAProtocol delete displayedFrame draw
      getAtlasIndex getBlendFunc getColor getHornorParentTransform getIsOpacityModifyRGB
      getOffsetPositionInPixels getOpacity getQuad getSpriteBatchNode getTexture getTextureAtlas
      getTextureRect init initWithBatchNode initWithBatchNodeRectInPixels initWithFile initWithSpriteFrame
      initWithSpriteFrameName initWithSpriteSheet initWithTexture isDirty isFlipX isFlipY isFrameDisplayed
      isTextureRectRotated isUsesBatchNode new new_local nodeToParentTransform
      removeAllChildrenWithCleanup removeChild reorderChild setAnchorPoint setAtlasIndex setBlendFunc
      setColor setDirty setDirtyRecursively setDisplayFrame setDisplayFrameWithAnimationName setFlipX
      setFlipY setHornorParentTransform setIsOpacityModifyRGB setIsRelativeAnchorPoint setIsVisible
      setOpacity setPosition setPositionInPixels setRotation setScale setScaleX setScaleY
      setSpriteBatchNode setTexture setTextureAtlas setTextureRect setTextureRectInPixels
      setUsesSpriteBatchNode setVertexZ spriteWithBatchNode spriteWithFile spriteWithSpriteFrame
      spriteWithSpriteFrameName spriteWithSpriteSheet spriteWithTexture updateColor updateTransform
      useBatchNode useSelfRender useSpriteSheetRender
    ]],
    variables = [[__CCRGBAProtocol__ __CCTextureProtocol__]],
  },
  CCSpriteBatchNode = {
    functions = [[
      addChild atlasIndexForChild batchNodeWithFile batchNodeWithTexture createSpriteWithRect delete draw
      getBlendFunc getDescendants getTexture getTextureAtlas highestAtlasIndexInChild
      increaseAtlasCapacity initSprite initWithFile initWithTexture insertChild lowestAtlasIndexInChild
      rebuildIndexInOrder removeAllChildrenWithCleanup removeChild removeChildAtIndex
      removeSpriteFromAtlas reorderChild setBlendFunc setTexture setTextureAtlas spriteSheetWithFile
      spriteSheetWithTexture visit
    ]],
    variables = [[__CCTextureProtocol__]],
  },
  CCSpriteFrame = {
    functions = [[
      copyWithZone delete frameWithTexture getOffsetInPixels getOriginalSizeInPixels getRect
      getRectInPixels getTexture initWithTexture isRotated setOffsetInPixels setOriginalSizeInPixels
      setRect setRectInPixels setRotated setTexture
    ]],
  },
  CCSpriteFrameCache = {
    functions = [[
      addSpriteFrame addSpriteFramesWithDictionary addSpriteFramesWithFile createSpriteWithFrameName
      delete init purgeSharedSpriteFrameCache removeSpriteFrameByName removeSpriteFrames
      removeSpriteFramesFromDictionary removeSpriteFramesFromFile removeSpriteFramesFromTexture
      removeUnusedSpriteFrames sharedSpriteFrameCache spriteFrameByName
    ]],
  },
  CCSpriteSheet = {
  },
  CCSpriteSheetInternalOnly = {
  },
  CCStandardTouchDelegate = {
    functions = [[
      .call ccTouchesBegan ccTouchesCancelled ccTouchesEnded ccTouchesMoved new new_local
    ]],
  },
  CCStopGrid = {
    functions = [[action startWithTarget]],
  },
  CCString = {
    functions = [[.call delete isEmpty new new_local toFloat toInt toStdString toUInt]],
  },
  CCTMXLayer = {
    functions = [[
      .call addChild delete draw getLayerName getLayerOrientation getLayerSize getMapTileSize
      getProperties getTileSet getTiles initWithTilesetInfo layerWithTilesetInfo new new_local positionAt
      propertyNamed releaseMap removeChild removeTileAt setLayerName setLayerOrientation setLayerSize
      setMapTileSize setProperties setTileGID setTileSet setTiles setupTiles tileAt tileGIDAt
    ]],
  },
  CCTMXLayerInfo = {
    functions = [[.call delete getProperties new new_local setProperties]],
  },
  CCTMXMapInfo = {
    functions = [[
      .call delete endElement formatWithTMXFile getCurrentString getLayerAttribs getLayers getMapSize
      getObjectGroups getOrientation getParentElement getParentGID getProperties getStoringCharacters
      getTMXFileName getTileProperties getTileSize getTilesets initWithTMXFile new new_local parseXMLFile
      setCurrentString setLayerAttribs setLayers setMapSize setObjectGroups setOrientation
      setParentElement setParentGID setProperties setStoringCharacters setTMXFileName setTileProperties
      setTileSize setTilesets startElement textHandler
    ]],
    variables = [[__CCSAXDelegator__]],
  },
  CCTMXObjectGroup = {
    functions = [[
      .call delete getGroupName getObjects getPositionOffset getProperties new new_local objectNamed
      propertyNamed setGroupName setObjects setPositionOffset setProperties
    ]],
  },
  CCTMXTiledMap = {
    functions = [[
      .call delete getMapOrientation getMapSize getObjectGroups getProperties getTileSize groupNamed
      initWithTMXFile layerNamed new new_local objectGroupNamed propertiesForGID propertyNamed
      setMapOrientation setMapSize setObjectGroups setProperties setTileSize tiledMapWithTMXFile
    ]],
  },
  CCTMXTilesetInfo = {
    functions = [[.call delete new new_local rectForGID]],
  },
  CCTargetedTouchDelegate = {
    functions = [[
      .call ccTouchBegan ccTouchCancelled ccTouchEnded ccTouchMoved new new_local
    ]],
  },
  CCTextFieldDelegate = {
    functions = [[
      onDraw onTextFieldAttachWithIME onTextFieldDeleteBackward onTextFieldDetachWithIME
      onTextFieldInsertText
    ]],
  },
  CCTextFieldTTF = {
    functions = [[
      .call attachWithIME ccTouchBegan ccTouchCancelled ccTouchEnded delete detachWithIME getCharCount
      getColorSpaceHolder getDelegate getMaxLength getNumberMode getPasswordMode getPlaceHolder getString
      initWithPlaceHolder keyboardWillHide keyboardWillShow new new_local onEnter onExit
      registerWithTouchDispatcher setColorSpaceHolder setDelegate setMaxLength setNumberMode
      setPasswordMode setPlaceHolder setString textFieldWithPlaceHolder
    ]],
    variables = [[__CCIMEDelegate__]],
  },
  CCTexture2D = {
    functions = [[
      .call defaultAlphaPixelFormat delete description drawAtPoint drawInRect generateMipmap
      getContentSize getContentSizeInPixels getHasPremultipliedAlpha getMaxS getMaxT getName
      getPixelFormat getPixelsHigh getPixelsWide initWithData initWithImage initWithString keepData new
      new_local releaseData setAliasTexParameters setAntiAliasTexParameters setDefaultAlphaPixelFormat
      setMaxS setMaxT setTexParameters
    ]],
  },
  CCTextureAtlas = {
    functions = [[
      .call delete description drawNumberOfQuads drawQuads getCapacity getQuads getTexture getTotalQuads
      initWithFile initWithTexture insertQuad insertQuadFromIndex new new_local removeAllQuads
      removeQuadAtIndex resizeCapacity setQuads setTexture textureAtlasWithFile textureAtlasWithTexture
      updateQuad
    ]],
  },
  CCTextureCache = {
    functions = [[
      .call addImage addUIImage delete description new new_local purgeSharedTextureCache reloadAllTextures
      removeAllTextures removeTexture removeTextureForKey removeUnusedTextures sharedTextureCache
      textureForKey
    ]],
  },
  CCTextureProtocol = {
    functions = [[getTexture setTexture]],
  },
  CCTileMapAtlas = {
    functions = [[
      .call delete getTGAInfo initWithTileFile new new_local releaseMap setTGAInfo setTile
      tileMapAtlasWithTileFile
    ]],
  },
  CCTimer = {
    functions = [[
      .call getInterval initWithScriptFuncName new new_local setInterval update
    ]],
    variables = [[m_fInterval m_scriptFunc]],
  },
  CCTintBy = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration reverse startWithTarget update
    ]],
  },
  CCTintTo = {
    functions = [[
      actionWithDuration copyWithZone initWithDuration startWithTarget update
    ]],
  },
  CCToggleVisibility = {
    functions = [[.call action new new_local startWithTarget]],
  },
  CCTouch = {
    functions = [[
      .call SetTouchInfo locationInView new new_local previousLocationInView view
    ]],
  },
  CCTouchDelegate = {
    functions = [[
      .call ccTouchBegan ccTouchCancelled ccTouchEnded ccTouchMoved ccTouchesBegan ccTouchesCancelled
      ccTouchesEnded ccTouchesMoved destroy excuteScriptTouchHandler excuteScriptTouchesHandler
      getTouchDelegateType isScriptHandlerExist keep new new_local registerScriptTouchHandler
    ]],
  },
  CCTouchDispatcher = {
    functions = [[
      .call addStandardDelegate addTargetedDelegate delete init isDispatchEvents new new_local
      removeAllDelegates removeDelegate setDispatchEvents setPriority sharedDispatcher touches
      touchesBegan touchesCancelled touchesEnded touchesMoved
    ]],
    variables = [[__EGLTouchDelegate__]],
  },
  CCTouchHandler = {
  },
  CCTransitionCrossFade = {
    functions = [[.call delete draw new new_local onEnter onExit transitionWithDuration]],
  },
  CCTransitionFade = {
    functions = [[
      .call delete initWithDuration new new_local onEnter onExit transitionWithDuration
    ]],
  },
  CCTransitionFadeBL = {
    functions = [[.call actionWithSize delete new new_local transitionWithDuration]],
  },
  CCTransitionFadeDown = {
    functions = [[.call actionWithSize delete new new_local transitionWithDuration]],
  },
  CCTransitionFadeTR = {
    functions = [[
      .call actionWithSize delete easeActionWithAction new new_local onEnter transitionWithDuration
    ]],
    variables = [[__CCTransitionEaseScene__]],
  },
  CCTransitionFadeUp = {
    functions = [[.call actionWithSize delete new new_local transitionWithDuration]],
  },
  CCTransitionFlipAngular = {
    functions = [[.call delete new new_local onEnter transitionWithDuration]],
  },
  CCTransitionFlipX = {
    functions = [[.call delete new new_local onEnter transitionWithDuration]],
  },
  CCTransitionFlipY = {
    functions = [[.call delete new new_local onEnter transitionWithDuration]],
  },
  CCTransitionJumpZoom = {
    functions = [[.call delete new new_local onEnter transitionWithDuration]],
  },
  CCTransitionMoveInB = {
    functions = [[.call delete initScenes new new_local transitionWithDuration]],
  },
  CCTransitionMoveInL = {
    functions = [[
      .call action delete easeActionWithAction initScenes new new_local onEnter transitionWithDuration
    ]],
    variables = [[__CCTransitionEaseScene__]],
  },
  CCTransitionMoveInR = {
    functions = [[.call delete initScenes new new_local transitionWithDuration]],
  },
  CCTransitionMoveInT = {
    functions = [[.call delete initScenes new new_local transitionWithDuration]],
  },
  CCTransitionPageTurn = {
    functions = [[
      .call actionWithSize delete initWithDuration new new_local onEnter transitionWithDuration
    ]],
  },
  CCTransitionRadialCCW = {
    functions = [[.call delete new new_local onEnter onExit transitionWithDuration]],
  },
  CCTransitionRadialCW = {
    functions = [[.call delete new new_local transitionWithDuration]],
  },
  CCTransitionRotoZoom = {
    functions = [[.call delete new new_local onEnter transitionWithDuration]],
  },
  CCTransitionScene = {
    functions = [[
      .call cleanup delete draw finish hideOutShowIn initWithDuration new new_local onEnter onExit
      transitionWithDuration
    ]],
  },
  CCTransitionSceneOriented = {
    functions = [[.call delete initWithDuration new new_local transitionWithDuration]],
  },
  CCTransitionShrinkGrow = {
    functions = [[
      .call delete easeActionWithAction new new_local onEnter transitionWithDuration
    ]],
    variables = [[__CCTransitionEaseScene__]],
  },
  CCTransitionSlideInB = {
    functions = [[.call action delete initScenes new new_local transitionWithDuration]],
  },
  CCTransitionSlideInL = {
    functions = [[
      .call action delete easeActionWithAction initScenes new new_local onEnter transitionWithDuration
    ]],
    variables = [[__CCTransitionEaseScene__]],
  },
  CCTransitionSlideInR = {
    functions = [[.call action delete initScenes new new_local transitionWithDuration]],
  },
  CCTransitionSlideInT = {
    functions = [[.call action delete initScenes new new_local transitionWithDuration]],
  },
  CCTransitionSplitCols = {
    functions = [[
      .call action delete easeActionWithAction new new_local onEnter transitionWithDuration
    ]],
    variables = [[__CCTransitionEaseScene__]],
  },
  CCTransitionSplitRows = {
    functions = [[.call action delete new new_local transitionWithDuration]],
  },
  CCTransitionTurnOffTiles = {
    functions = [[
      .call delete easeActionWithAction new new_local onEnter transitionWithDuration
    ]],
    variables = [[__CCTransitionEaseScene__]],
  },
  CCTransitionZoomFlipAngular = {
    functions = [[.call delete new new_local onEnter transitionWithDuration]],
  },
  CCTransitionZoomFlipX = {
    functions = [[.call delete new new_local onEnter transitionWithDuration]],
  },
  CCTransitionZoomFlipY = {
    functions = [[.call delete new new_local onEnter transitionWithDuration]],
  },
  CCTurnOffTiles = {
    functions = [[
      actionWithSeed actionWithSize copyWithZone initWithSeed shuffle startWithTarget turnOffTile
      turnOnTile update
    ]],
  },
  CCTwirl = {
    functions = [[
      actionWithPosition copyWithZone getAmplitude getAmplitudeRate getPosition initWithPosition
      setAmplitude setAmplitudeRate setPosition update
    ]],
  },
  CCUserDefault = {
    functions = [[
      delete getBoolForKey getDoubleForKey getFloatForKey getIntegerForKey getStringForKey getXMLFilePath
      purgeSharedUserDefault setBoolForKey setDoubleForKey setFloatForKey setIntegerForKey setStringForKey
      sharedUserDefault
    ]],
  },
  CCWaves = {
    functions = [[
      actionWithWaves copyWithZone getAmplitude getAmplitudeRate initWithWaves setAmplitude
      setAmplitudeRate update
    ]],
  },
  CCWaves3D = {
    functions = [[
      actionWithWaves copyWithZone getAmplitude getAmplitudeRate initWithWaves setAmplitude
      setAmplitudeRate update
    ]],
  },
  CCWavesTiles3D = {
    functions = [[
      actionWithWaves copyWithZone getAmplitude getAmplitudeRate initWithWaves setAmplitude
      setAmplitudeRate update
    ]],
  },
  CCZone = {
  },
  CImageHelper = {
    functions = [[getImageGray getImageTracing getImageTracingEx]],
  },
  CRkButton = {
    functions = [[
      .call buttonWithString delete getEnabled getLabelColor getLabelTTF getListener getMenuItemImage
      getSelected initListener initWithString new new_local setEnabled setLabelColor setListener
      setSelected
    ]],
  },
  CRkEdit = {
    functions = [[
      .call GetEditText SetTextSize delete hiddenTextPanel init new new_local release setEnabled
      setInputNumber setMaxText setRect setText setVisible
    ]],
  },
  CUtility = {
    functions = [[
      GetScaleX GetScaleY getMainBkHeight getMainBkWidth getTextureFrom setMainBkHeight setMainBkWidth
      sharedUtility
    ]],
  },
  CodeConverter = {
    functions = [[.call convert delete new new_local]],
  },
  EGLTouchDelegate = {
    functions = [[delete touchesBegan touchesCancelled touchesEnded touchesMoved]],
  },
  LayoutParam = {
    variables = [[padding val_x val_y wrap]],
  },
  LayoutParamVal = {
    variables = [[t val]],
  },
  ProgressCtrl = {
    functions = [[
      .call delete getCurrentValue getMaxValue isRepeat new new_local node setBackground setCurrentValue
      setForeground setHeight setMaxValue setShowValueType setWidth showValue
    ]],
  },
  RKMenuItem = {
    functions = [[.call delete new new_local registerSelectedScript selected]],
  },
  RKMenuItemImage = {
    functions = [[.call delete new new_local registerSelectedScript selected]],
  },
  RKMenuItemLabel = {
    functions = [[.call delete new new_local registerSelectedScript selected]],
  },
  RKMenuItemSprite = {
    functions = [[.call delete new new_local registerSelectedScript selected]],
  },
  RkCxList = {
    functions = [[
      DeleteChild SetParentListRect SetSilence addListItem ccTouchBegan ccTouchCancelled ccTouchEnded
      ccTouchMoved clear delete destroy disableAllCtrlEvent getChild getChildCount getPageTurnEffect
      getRecodeNumPerPage getRowHeight getRowWidth getSelectedChild isHorizontal_mode keep node onEnter
      onExit registerItemClickListener registerLoadEvent registerUnloadEvent registerUnselectEvent
      registerWithTouchDispatcher selectChild setHorizontal setLineColor setPageTurnEffect
      setRecodeNumPerPage setRowHeight setRowWidth setSelectedItemColor turnToPage
      unregisterItemClickListener
    ]],
  },
  RkCxListItem = {
    functions = [[
      addChildItem getChildByTag getMargin itemWithColor rect selected setDrawBottomLine setDrawSelected
      setDrawTopLine setItemColor setMargin unselected
    ]],
  },
  RkCxListItemClickListener = {
    functions = [[onClick]],
  },
  RkLayer = {
    functions = [[
      .call delete new new_local node onEnter onExit registerOnEnter registerOnExit
    ]],
  },
  RkLineNode = {
    functions = [[lineWithPoint]],
  },
  RkListView = {
    functions = [[
      cellAtRow deleteCellsAtRow getIsEnabled getListViewParent getMode getSeparatorStyle initWithMode
      insertCellsAtRow reload scrollCellToBack scrollCellToFront selectCellAtRow setDelegateName
      setIsEnabled setListViewParent setSeparatorStyle unselectCellAtRow viewWithMode
    ]],
  },
  RkListViewCell = {
    functions = [[
      getSelectionColor getSeparatorLineColor getSeparatorStyle node selected setSelectionColor
      setSeparatorLineColor setSeparatorStyle unselected
    ]],
  },
  RkListViewProtrolData = {
    variables = [[cell nNumberOfRows nRow]],
  },
  RkMenu = {
    functions = [[
      .call ccTouchBegan ccTouchCancelled ccTouchEnded ccTouchMoved delete itemForTouch menuWithItem new
      new_local setIsSwallowsTouches setSelectItem setTouchesDispatchPriority
    ]],
  },
  RkTextureWatcher = {
    functions = [[delete fresh setDisplayWatcher sharedTextureWatcher]],
  },
  RkWebView = {
    functions = [[.call close delete init new new_local switchUrl]],
  },
  SelectorProtocol = {
    functions = [[
      .call callfunc eventHandler menuHandler new new_local selectorProtocolRelease selectorProtocolRetain
      tick update
    ]],
  },
  Tile = {
  },
  _KerningHashElement = {
  },
  _Val = {
    variables = [[percent_val pixel_val]],
  },
  _ccArray = {
  },
  _ccCArray = {
  },
  _hashElement = {
  },
  ccBMFontDef = {
    variables = [[charID rect xAdvance xOffset yOffset]],
  },
  ccBMFontPadding = {
    variables = [[bottom left right top]],
  },
  ccBezierConfig = {
    variables = [[controlPoint_1 controlPoint_2 endPosition]],
  },
  ccBlendFunc = {
    variables = [[dst src]],
  },
  ccColor3B = {
    variables = [[b g r]],
  },
  ccColor4B = {
    variables = [[a b g r]],
  },
  ccColor4F = {
    variables = [[a b g r]],
  },
  ccGridSize = {
    variables = [[x y]],
  },
  ccPointSprite = {
    variables = [[colors pos size]],
  },
  ccQuad2 = {
    variables = [[bl br tl tr]],
  },
  ccQuad3 = {
    variables = [[bl br tl tr]],
  },
  ccTex2F = {
    variables = [[u v]],
  },
  ccTexParams = {
    variables = [[magFilter minFilter wrapS wrapT]],
  },
  ccTouchHandlerHelperData = {
    variables = [[m_type]],
  },
  ccV2F_C4F_T2F = {
    variables = [[colors texCoords vertices]],
  },
  ccV2F_C4F_T2F_Quad = {
    variables = [[bl br tl tr]],
  },
  ccV3F_C4B_T2F = {
    variables = [[colors texCoords vertices]],
  },
  ccV3F_C4B_T2F_Quad = {
    variables = [[bl br tl tr]],
  },
  ccVertex2F = {
    variables = [[x y]],
  },
  ccVertex3F = {
    variables = [[x y z]],
  },
  sImageTGA = {
  },
}
